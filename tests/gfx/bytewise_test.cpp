// The word-wide byte comparisons against a byte-by-byte comparison: every pair of byte
// values at every place in a word, next to random neighbours that must not matter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "gfx/bytewise.h"

namespace {

TEST(bytewise, below_and_differ_match_byte_by_byte_comparisons)
{
    srand(31);
    for (int place = 0; place < 4; ++place)
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t b = 0; b < 256; ++b) {
                const int shift = 8 * place;
                const uint32_t around = static_cast<uint32_t>(rand()) * 2654435761u;
                const uint32_t other = rand() % 2 ? around : static_cast<uint32_t>(rand()) * 40503u;
                const uint32_t x = (around & ~(0xFFu << shift)) | a << shift;
                const uint32_t y = (other & ~(0xFFu << shift)) | b << shift;
                uint32_t below = 0, differ = 0;
                for (int k = 0; k < 32; k += 8) {
                    const uint32_t xk = (x >> k) & 0xFFu, yk = (y >> k) & 0xFFu;
                    below |= xk < yk ? 0x80u << k : 0u;
                    differ |= xk != yk ? 0x80u << k : 0u;
                }
                ASSERT_EQ(bytes_below(x, y), below) << std::hex << x << " " << y;
                ASSERT_EQ(bytes_differ(x, y), differ) << std::hex << x << " " << y;
            }
}

}   // namespace
