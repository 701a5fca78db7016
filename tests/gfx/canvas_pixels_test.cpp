// Pixel words to a canvas's bytes: R, G, B and an opaque alpha in memory order, on either
// byte order of the machine.
#include "gfx/canvas_pixels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(canvas_pixels, every_word_becomes_red_green_blue_and_opaque_alpha_in_memory)
{
    struct word_case {
        uint32_t word;
        uint8_t bytes[4];
    };
    const word_case cases[] = {
        {0xFF123456u, {0x12, 0x34, 0x56, 0xFF}},
        {0x00ABCDEFu, {0xAB, 0xCD, 0xEF, 0xFF}},   // the word's alpha does not count
        {0x80FF0000u, {0xFF, 0x00, 0x00, 0xFF}},
        {0x000000FFu, {0x00, 0x00, 0xFF, 0xFF}},
        {0x00000000u, {0x00, 0x00, 0x00, 0xFF}},
    };
    uint32_t words[sizeof cases / sizeof cases[0] + 1];
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k)
        words[k] = cases[k].word;
    const uint32_t past_the_end = 0x01020304u;
    words[sizeof cases / sizeof cases[0]] = past_the_end;
    canvas_pixel_bytes(words, int(sizeof cases / sizeof cases[0]));
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        uint8_t bytes[4];
        std::memcpy(bytes, words + k, 4);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(bytes[b], cases[k].bytes[b]) << "word " << k << " byte " << b;
    }
    EXPECT_EQ(words[sizeof cases / sizeof cases[0]], past_the_end);
}

}   // namespace
