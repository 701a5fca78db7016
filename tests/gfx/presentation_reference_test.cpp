// The presentation's fast paths checked bit for bit against the plain versions they
// replace, kept here as the references: the byte-order swap (two words per 64-bit step,
// or AltiVec's sixteen bytes) against the word-by-word reversal, and the doubling (a word
// at a time, eight pixels a step, or AltiVec's four) against the pixel-by-pixel copy into
// the screen's bytes.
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

// A 16-byte aligned frame of distinct words (so a word moved to its neighbour's place
// shows), and room for one more word, to be read from `shift` words on.
uint32_t* distinct_frame(int shift)
{
    alignas(16) static uint32_t words[frame_words + 4];
    srand(5);
    for (uint32_t& w : words)
        w = static_cast<uint32_t>(rand()) * 2654435761u ^ static_cast<uint32_t>(rand());
    return words + shift;
}

TEST(swap_pixel_bytes_reference, fast_path_matches_the_plain_reversal_for_every_word)
{
    // A frame on 16 bytes (AltiVec's path where there is one) and one that is not.
    for (int shift : {0, 1}) {
        const uint32_t* frame = distinct_frame(shift);
        for (uint32_t rmask : {0x00FF0000u, 0x000000FFu, 0x0000FF00u, 0u}) {
            SCOPED_TRACE(::testing::Message() << "mask " << rmask << ", shift " << shift);
            alignas(16) static uint32_t fast[frame_words + 4];
            std::vector<uint32_t> plain(frame, frame + frame_words);
            std::memcpy(fast + shift, frame, frame_bytes);
            swap_pixel_bytes(fast + shift, rmask);
            swap_plain(plain.data(), rmask);
            ASSERT_EQ(0, std::memcmp(fast + shift, plain.data(), frame_bytes));
        }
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
    // Screens and frames on 16 bytes (AltiVec's path where there is one), on words (the
    // word-at-a-time path), and screens whose rows or first byte are not on a word boundary
    // (the byte-wise copies); every byte of the buffer, the gaps between rows included,
    // must be as the plain version leaves it.
    struct screen_case {
        int pitch, offset, frame_shift;
    };
    constexpr size_t room = 2624 * 480 + 32;
    alignas(16) static uint8_t fast[room], plain[room];
    for (const screen_case& c :
         {screen_case{2560, 0, 0}, screen_case{2624, 0, 0}, screen_case{2560, 0, 1},
          screen_case{2560, 8, 0}, screen_case{2568, 0, 0}, screen_case{2562, 0, 0},
          screen_case{2560, 1, 0}, screen_case{2563, 2, 1}}) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", offset " << c.offset
                                          << ", frame shift " << c.frame_shift);
        const uint32_t* frame = distinct_frame(c.frame_shift);
        std::memset(fast, 0xEE, room);
        std::memset(plain, 0xEE, room);
        scale_2x(frame, fast + c.offset, c.pitch);
        scale_plain(frame, plain + c.offset, c.pitch);
        ASSERT_EQ(0, std::memcmp(fast, plain, room));
    }
}

}   // namespace
