// The presentation's fast paths checked bit for bit against the plain versions they
// replace, kept here as the references: the byte-order swap (two words per 64-bit step)
// against the word-by-word reversal, and the doubling (a word at a time, eight pixels a
// step) against the pixel-by-pixel copy into the screen's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/presentation.h"

namespace {

void swap_plain(uint32_t* frame, uint32_t rmask)
{
    if (rmask == 0x00FF0000u)
        return;
    for (int k = 0; k < frame_words; ++k) {
        const uint32_t v = frame[k];
        frame[k] = v >> 24 | (v >> 8 & 0x0000FF00u) | (v << 8 & 0x00FF0000u) | v << 24;
    }
}

TEST(swap_pixel_bytes_reference, fast_path_matches_the_plain_reversal_for_every_word)
{
    // Distinct words everywhere, so a word moved to its neighbour's place shows.
    std::vector<uint32_t> frame(frame_words);
    srand(5);
    for (uint32_t& w : frame)
        w = static_cast<uint32_t>(rand()) * 2654435761u ^ static_cast<uint32_t>(rand());
    for (uint32_t rmask : {0x00FF0000u, 0x000000FFu, 0x0000FF00u, 0u}) {
        SCOPED_TRACE(rmask);
        std::vector<uint32_t> fast = frame, plain = frame;
        swap_pixel_bytes(fast.data(), rmask);
        swap_plain(plain.data(), rmask);
        ASSERT_EQ(fast, plain);
    }
}

// Every work pixel's word into the four bytes of each of its four screen pixels.
void scale_plain(const uint32_t* frame, uint8_t* screen, int pitch)
{
    for (int y = 0; y < 2 * frame_height; ++y)
        for (int x = 0; x < 2 * frame_width; ++x)
            std::memcpy(screen + size_t(y) * size_t(pitch) + 4 * size_t(x),
                        &frame[(y / 2) * frame_width + x / 2], 4);
}

TEST(scale_2x_reference, fast_path_matches_the_plain_doubling_on_any_screen)
{
    std::vector<uint32_t> frame(frame_words);
    srand(9);
    for (uint32_t& w : frame)
        w = static_cast<uint32_t>(rand()) * 2654435761u ^ static_cast<uint32_t>(rand());
    // Word-aligned screens (the word-at-a-time path), and screens whose rows or whose
    // first byte are not on a word boundary (the byte-wise copies); every byte of the
    // buffer, the gaps between rows included, must be as the plain version leaves it.
    struct screen_case {
        int pitch, offset;
    };
    for (const screen_case& c : {screen_case{2560, 0}, screen_case{2624, 0}, screen_case{2562, 0},
                                 screen_case{2560, 1}, screen_case{2563, 2}}) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", offset " << c.offset);
        const size_t bytes = size_t(c.pitch) * 480 + 8;
        std::vector<uint32_t> fast_words(bytes / 4 + 1, 0xEEEEEEEEu), plain_words = fast_words;
        uint8_t* fast = reinterpret_cast<uint8_t*>(fast_words.data()) + c.offset;
        uint8_t* plain = reinterpret_cast<uint8_t*>(plain_words.data()) + c.offset;
        scale_2x(frame.data(), fast, c.pitch);
        scale_plain(frame.data(), plain, c.pitch);
        ASSERT_EQ(fast_words, plain_words);
    }
}

}   // namespace
