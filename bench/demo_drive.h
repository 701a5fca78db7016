// The demo driven on the virtual clock (demo/virtual_run.h) for the benchmarks.
// Only the SDL-free parts of the frame loop run; nothing is shown or heard.
#pragma once
#include <cstdint>

#include "demo/virtual_run.h"

struct bench_session {
    virtual_run run;   // frame-loop state and the device's buffer count
    void (*on_buffer)(const int16_t* samples, int frames) = nullptr;   // sees each buffer
};

// Loads data/ from the working directory (the repository root). 0, or 1 on failure.
int bench_load();
// Opens the player on the virtual device, loads the module, prepares the scene buffers and
// starts the music, as the demo's start-up does after loading. 0, or 1 on failure.
int bench_start(bench_session& session);
// Requests from the player every device buffer due at or before `ms`.
void bench_audio_until(bench_session& session, uint32_t ms);
// The clock reading of video frame k at `fps` frames a second.
uint32_t bench_frame_ms(uint64_t k, int fps);
