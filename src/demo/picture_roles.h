// The geometry every picture's role needs, checked once its pixel words are in memory
// (by the PNG loader at start-up, or from a packed asset file in the web page).
#pragma once

// 1 when the picture at `index` has the format and size its role needs.
int picture_fits_role(int index);
