// The four waveforms shared by vibrato and tremolo; ramp and random are built at reset.
#include "player/waveforms.h"

#include "base/random.h"

const int16_t sine_wave[wave_length] = {
    0,    24,   49,   74,   97,   120,  141,  161,  180,  197,  212,  224,  235,  244,  250,  253,
    255,  253,  250,  244,  235,  224,  212,  197,  180,  161,  141,  120,  97,   74,   49,   24,
    0,    -24,  -49,  -74,  -97,  -120, -141, -161, -180, -197, -212, -224, -235, -244, -250, -253,
    -255, -253, -250, -244, -235, -224, -212, -197, -180, -161, -141, -120, -97,  -74,  -49,  -24,
};

const int16_t square_wave[wave_length] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,  255,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256, -256,
};

int16_t ramp_wave[wave_length] = {};
int16_t random_wave[wave_length] = {};

// Index order matches the low two bits of E4x/E7x: 0 sine, 1 ramp, 2 square, 3 random. It holds
// pointers, so the tables filled later by build_waveforms show through it.
const int16_t* const wave_tables[4] = {sine_wave, ramp_wave, square_wave, random_wave};

void build_waveforms()
{
    for (int i = 0; i < wave_length; i++) {
        // Falls 8 a step across the cycle: i = 0 gives 255, i = 32 gives -1, i = 63 gives -249.
        ramp_wave[i] = static_cast<int16_t>(255 - 8 * i);
        // One draw per entry, in index order, so each build advances the random sequence by 64
        // numbers.
        random_wave[i] = static_cast<int16_t>(random_next() % 511 - 256);
    }
}

void waveforms_reset_state()
{
    // Only the two built tables go back to 0; sine and square are constant.
    for (int i = 0; i < wave_length; i++) {
        ramp_wave[i] = 0;
        random_wave[i] = 0;
    }
}
