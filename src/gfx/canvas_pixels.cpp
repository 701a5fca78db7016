// Pixel words to a canvas's byte order.
#include "gfx/canvas_pixels.h"

#include <cstring>

void canvas_pixel_bytes(uint32_t* pixels, int words)
{
    for (int k = 0; k < words; ++k) {
        const uint32_t v = pixels[k];
        const uint8_t rgba[4] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
        std::memcpy(pixels + k, rgba, 4);
    }
}
