// copy_block against memcpy: every length up to a few of its unrolled steps and a frame's
// row, from and to every place in a doubleword, so each of its paths (doublewords, words,
// the C library's for short or unmatched blocks) and their heads and tails are taken on
// the machines that have them; the bytes around the destination must stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/block_copy.h"

namespace {

TEST(copy_block, copies_exactly_the_bytes_memcpy_copies)
{
    constexpr size_t room = 1400;
    // Eight-byte aligned buffers, so that the offsets below are the places in a doubleword.
    std::vector<uint64_t> source_words(room / 8 + 1);
    uint8_t* source = reinterpret_cast<uint8_t*>(source_words.data());
    srand(17);
    for (size_t k = 0; k < room; ++k)
        source[k] = static_cast<uint8_t>(rand());
    const size_t lengths[] = {0,  1,   7,   63,  64,  65,   68,   71,
                              72, 127, 128, 129, 200, 1279, 1280, 1290};
    for (size_t length : lengths)
        for (size_t from = 0; from < 8; ++from)
            for (size_t to = 0; to < 8; ++to) {
                std::vector<uint64_t> fast_words(room / 8 + 2, 0xA5A5A5A5A5A5A5A5ull);
                std::vector<uint64_t> plain_words = fast_words;
                uint8_t* fast = reinterpret_cast<uint8_t*>(fast_words.data());
                uint8_t* plain = reinterpret_cast<uint8_t*>(plain_words.data());
                copy_block(fast + to, source + from, length);
                std::memcpy(plain + to, source + from, length);
                ASSERT_EQ(fast_words, plain_words)
                    << length << " bytes from offset " << from << " to offset " << to;
            }
}

}   // namespace
