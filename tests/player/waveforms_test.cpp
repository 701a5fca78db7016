// The vibrato and tremolo waveforms: the fixed sine and square, and the ramp and random
// tables the replayer builds, against values written down here.
#include <gtest/gtest.h>

#include "base/random.h"
#include "player/waveforms.h"

namespace {

TEST(waveforms, sine_and_square_are_fixed)
{
    EXPECT_EQ(sine_wave[16], 255);
    EXPECT_EQ(sine_wave[48], -255);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(sine_wave[i + 32], -sine_wave[i]) << i;
    EXPECT_EQ(square_wave[15], 0);
    EXPECT_EQ(square_wave[16], 255);
    EXPECT_EQ(square_wave[63], -256);
}

// Built from the random sequence as the demo draws it from its start (seed 1): the 64
// numbers r give (r mod 511) - 256, pinned here; the ramp falls by 8 from 255.
TEST(waveforms, ramp_and_random_are_built_and_reset)
{
    static const int16_t random_from_seed_1[wave_length] = {
        249,  252,  208,  176,  249,  -253, 83,   -198, 32,   -50,  180,  64,  -187,
        0,    191,  150,  -162, 242,  -30,  -254, -78,  38,   -76,  -9,   131, 71,
        211,  -103, -101, -118, 29,   -123, -120, -34,  -218, -142, -31,  122, -100,
        -254, -199, -175, 50,   -130, 65,   -29,  -250, 159,  -58,  -24,  146, 120,
        -256, -185, -143, 131,  126,  -203, -227, -246, -65,  58,   -112, 71,
    };
    waveforms_reset_state();
    EXPECT_EQ(ramp_wave[0], 0);
    EXPECT_EQ(random_wave[0], 0);
    random_seed(1);
    build_waveforms();
    EXPECT_EQ(ramp_wave[0], 255);
    EXPECT_EQ(ramp_wave[32], -1);
    EXPECT_EQ(ramp_wave[63], -249);
    for (int i = 0; i < wave_length; i++)
        EXPECT_EQ(random_wave[i], random_from_seed_1[i]) << i;
    EXPECT_EQ(wave_tables[1], ramp_wave);
    EXPECT_EQ(wave_tables[3], random_wave);
    waveforms_reset_state();
    EXPECT_EQ(ramp_wave[63], 0);
    EXPECT_EQ(random_wave[63], 0);
}

}   // namespace
