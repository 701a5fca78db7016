// The geometry every picture's role needs, checked once its pixel words are in memory
// (by the PNG loader at start-up, or from a packed asset file in the web page).
#pragma once

// Whether the picture at `index` has the format and size its role needs: packed words, and
// at least the window its scene reads (circle32 351x271, circle34 353x273, every other
// picture exactly 320 words wide and at least 240 rows high).
bool picture_fits_role(int index);
