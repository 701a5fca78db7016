// The sound the demo plays and how the device asks for it: the numbers the player, the
// mixer, the hosts and the tools share. Constants only.
#pragma once
#include <cstdint>

constexpr int output_rate = 44100;           // sample frames a second
constexpr int device_buffer_frames = 4096;   // frames the demo asks the device to request at once
constexpr int bytes_per_frame = 4;           // stereo, two signed 16-bit native words

// One fast-forward step hands audio_fill this many bytes with no stream: 11025 frames,
// a quarter of a second of music rendered and dropped.
constexpr int fast_forward_bytes = 11025 * bytes_per_frame;

// The clock that sample periods divide: a note of period P plays 3546836 / P sample bytes
// a second, so the mixer steps 3546836 / (P * rate) bytes per output frame.
constexpr int32_t period_clock_hz = 3546836;
