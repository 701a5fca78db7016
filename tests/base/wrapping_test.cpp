// Tests of the wrapping arithmetic at the corners where signed arithmetic would overflow
// and where truncating and flooring remainders differ.
#include <gtest/gtest.h>

#include <climits>

#include "base/wrapping.h"

namespace {

// Every expected value is the 32-bit two's-complement result: INT32_MAX * 16 is 2^35 - 16, and
// dropping the multiples of 2^32 leaves -16.
TEST(Wrapping, sums_differences_products_and_remainders_wrap_at_the_32_bit_corners)
{
    // Each got is computed while the array is built, so all calls run before the first check; what
    // names the case in the failure message.
    struct Case {
        const char* what;
        int32_t got, want;
    };
    // floor_mod keeps its result in [0, n): INT32_MIN is -8947849 * 240 + 112, which gives 112
    // where a truncating remainder would give -128.
    const Case cases[] = {
        {"max + 1", wrap_add(INT32_MAX, 1), INT32_MIN},
        {"min + -1", wrap_add(INT32_MIN, -1), INT32_MAX},
        {"-5 + 3", wrap_add(-5, 3), -2},
        {"min - 1", wrap_sub(INT32_MIN, 1), INT32_MAX},
        {"0 - min", wrap_sub(0, INT32_MIN), INT32_MIN},
        {"2^16 * 2^16", wrap_mul(65536, 65536), 0},
        {"-1 * min", wrap_mul(-1, INT32_MIN), INT32_MIN},
        {"-3 * 7", wrap_mul(-3, 7), -21},
        {"(2^31 - 1) * 16", wrap_mul(INT32_MAX, 16), -16},
        {"0xFFFFFFFF as signed", as_signed(0xFFFFFFFFu), -1},
        {"0x80000000 as signed", as_signed(0x80000000u), INT32_MIN},
        {"across the sign flip", ms_since(INT32_MIN + 5, INT32_MAX - 4), 10},
        {"stamp ahead", ms_since(100, 130), -30},
        {"stamp 9999999 ahead of 0", ms_since(0, 9999999), -9999999},
        {"-1 mod 240", floor_mod(-1, 240), 239},
        {"-240 mod 240", floor_mod(-240, 240), 0},
        {"-241 mod 240", floor_mod(-241, 240), 239},
        {"239 mod 240", floor_mod(239, 240), 239},
        {"min mod 240", floor_mod(INT32_MIN, 240), 112},
        {"max mod 320", floor_mod(INT32_MAX, 320), 127},
    };
    // EXPECT rather than ASSERT, so one run reports every failing case.
    for (const Case& c : cases)
        EXPECT_EQ(c.want, c.got) << c.what;
}

}   // namespace
