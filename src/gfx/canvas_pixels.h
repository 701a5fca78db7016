// Presentation on a canvas (the web page): a canvas's image data holds the bytes R, G, B,
// A of every pixel in memory order, whatever the word order of the machine.
#pragma once
#include <cstdint>

// Rewrites the `words` pixel words 0xAARRGGBB at `pixels` in place so that each word's
// four bytes in memory are R, G, B and 255 (opaque: the pixel word's alpha means nothing
// on the screen).
void canvas_pixel_bytes(uint32_t* pixels, int words);
