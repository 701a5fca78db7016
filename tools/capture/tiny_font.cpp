// The 3x5 label font and its drawing.
#include "tiny_font.h"

namespace {

// Rows packed as 5 groups of 3 bits, top row in bits 14..12.
constexpr uint16_t rows(int a, int b, int c, int d, int e)
{
    // Each argument must be 0..7, or its bits spill into the row above. For example, the '1' glyph
    // rows(2, 6, 2, 2, 7) packs to 2<<12 | 6<<9 | 2<<6 | 2<<3 | 7 = 11415.
    return uint16_t(a << 12 | b << 9 | c << 6 | d << 3 | e);
}

struct glyph {
    char c;
    uint16_t bits;
};

// glyph_bits searches this table linearly and returns the first match. Every character listed must
// have a distinct, non-zero pattern; the tests check this for the printable ones.
constexpr glyph glyphs[] = {
    {'0', rows(7, 5, 5, 5, 7)}, {'1', rows(2, 6, 2, 2, 7)}, {'2', rows(7, 1, 7, 4, 7)},
    {'3', rows(7, 1, 3, 1, 7)}, {'4', rows(5, 5, 7, 1, 1)}, {'5', rows(7, 4, 7, 1, 7)},
    {'6', rows(7, 4, 7, 5, 7)}, {'7', rows(7, 1, 2, 2, 2)}, {'8', rows(7, 5, 7, 5, 7)},
    {'9', rows(7, 5, 7, 1, 7)}, {'A', rows(2, 5, 7, 5, 5)}, {'B', rows(6, 5, 6, 5, 6)},
    {'C', rows(3, 4, 4, 4, 3)}, {'D', rows(6, 5, 5, 5, 6)}, {'E', rows(7, 4, 6, 4, 7)},
    {'F', rows(7, 4, 6, 4, 4)}, {'G', rows(3, 4, 5, 5, 3)}, {'H', rows(5, 5, 7, 5, 5)},
    {'I', rows(7, 2, 2, 2, 7)}, {'J', rows(1, 1, 1, 5, 2)}, {'K', rows(5, 5, 6, 5, 5)},
    {'L', rows(4, 4, 4, 4, 7)}, {'M', rows(5, 7, 7, 5, 5)}, {'N', rows(6, 5, 5, 5, 5)},
    {'O', rows(2, 5, 5, 5, 2)}, {'P', rows(6, 5, 6, 4, 4)}, {'Q', rows(2, 5, 5, 6, 3)},
    {'R', rows(6, 5, 6, 5, 5)}, {'S', rows(3, 4, 2, 1, 6)}, {'T', rows(7, 2, 2, 2, 2)},
    {'U', rows(5, 5, 5, 5, 7)}, {'V', rows(5, 5, 5, 5, 2)}, {'W', rows(5, 5, 7, 7, 5)},
    {'X', rows(5, 5, 2, 5, 5)}, {'Y', rows(5, 5, 2, 2, 2)}, {'Z', rows(7, 1, 2, 4, 7)},
    {' ', rows(0, 0, 0, 0, 0)}, {'-', rows(0, 0, 7, 0, 0)}, {'.', rows(0, 0, 0, 0, 2)},
    {':', rows(0, 2, 0, 2, 0)}, {'#', rows(5, 7, 5, 7, 5)}, {'@', rows(7, 5, 7, 4, 7)},
};

// Returned for any character missing from the table.
constexpr uint16_t unknown_glyph = rows(7, 5, 5, 5, 7) ^ rows(0, 0, 2, 0, 0);

}   // namespace

uint16_t glyph_bits(char c)
{
    // Small letters are folded to capitals before the search, so 'q' and 'Q' return the same bits.
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    for (const glyph& g : glyphs)
        if (g.c == c)
            return g.bits;
    return unknown_glyph;
}

void draw_text(rgb_image& image, int x, int y, int size, const char* text, uint32_t rgb)
{
    for (int n = 0; text[n] != '\0'; ++n) {
        const uint16_t bits = glyph_bits(text[n]);
        // Each glyph advances by its 3 columns plus one blank column, scaled. At size 2, the third
        // character (n = 2) starts 16 pixels right of x.
        const int left = x + n * (label_glyph_width + 1) * size;
        for (int gy = 0; gy < label_glyph_height; ++gy)
            for (int gx = 0; gx < label_glyph_width; ++gx) {
                // The shift picks the glyph's own bit. Top-left (gy 0, gx 0) is bit 4*3 + 2 = 14,
                // and bottom-right (gy 4, gx 2) is bit 0.
                if (!(bits >> ((label_glyph_height - 1 - gy) * 3 + (label_glyph_width - 1 - gx)) &
                      1))
                    continue;
                for (int py = 0; py < size; ++py)
                    for (int px = 0; px < size; ++px) {
                        const int ix = left + gx * size + px, iy = y + gy * size + py;
                        // Clipping is done per pixel, so text may start at negative coordinates or
                        // run past the edge, and only the visible part is drawn.
                        if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height)
                            continue;
                        uint8_t* at =
                            &image.rgb[(size_t(iy) * size_t(image.width) + size_t(ix)) * 3];
                        at[0] = uint8_t(rgb >> 16);
                        at[1] = uint8_t(rgb >> 8);
                        at[2] = uint8_t(rgb);
                    }
            }
    }
}
