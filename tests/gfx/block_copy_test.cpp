// copy_block against memcpy: every length up to a few of its unrolled steps and a frame's
// row, from and to every place in a 16-byte vector, so each of its paths (vectors,
// doublewords, words, the C library's for short or unmatched blocks) and their heads and
// tails are taken on the machines that have them; the bytes around the destination must
// stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/block_copy.h"

namespace {

TEST(copy_block, copies_exactly_the_bytes_memcpy_copies)
{
    constexpr size_t room = 1400;
    // 16-byte aligned buffers, so that the offsets below are the places in a doubleword
    // and in an AltiVec vector.
    alignas(16) static uint8_t source[room + 16];
    alignas(16) static uint8_t fast[room + 32], plain[room + 32];
    srand(17);
    for (uint8_t& b : source)
        b = static_cast<uint8_t>(rand());
    const size_t lengths[] = {0,  1,   7,   63,  64,  65,   68,   71,
                              72, 127, 128, 129, 200, 1279, 1280, 1290};
    for (size_t length : lengths)
        for (size_t from = 0; from < 16; ++from)
            for (size_t to = 0; to < 16; ++to) {
                std::memset(fast, 0xA5, sizeof fast);
                std::memset(plain, 0xA5, sizeof plain);
                copy_block(fast + to, source + from, length);
                std::memcpy(plain + to, source + from, length);
                ASSERT_EQ(0, std::memcmp(fast, plain, sizeof fast))
                    << length << " bytes from offset " << from << " to offset " << to;
            }
}

}   // namespace
