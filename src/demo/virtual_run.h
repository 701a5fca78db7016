// The demo played on the virtual clock, for offline renders, benchmarks and full-run tests.
// The audio device is modelled as the demo's: buffers of device_buffer_frames at
// output_rate, each pre-filled with silence and handed to the callback the player opened,
// buffer j requested (and heard) at j * device_buffer_frames / output_rate s. Video frames
// are the demo's frames (frame_run) at a given clock reading, with no screen and no keys.
// Everything runs on one thread, so no lock is ever contended. The actions return 0, or -1 on
// failure.
#pragma once
#include <cstdint>

#include "audio/audio_format.h"
#include "demo/frame_loop.h"

struct virtual_run {
    frame_loop_state state;
    uint64_t buffers_requested = 0;
};

// Receives every rendered device buffer: `frames` stereo frames of native 16-bit words.
using virtual_buffer_sink = void (*)(const int16_t* samples, int frames, void* user);

// The demo's start-up after its assets are in memory: the player on the virtual device,
// then start_music_and_scenes (a module that cannot be played gives way to the silent
// stand-in, as in the demo; `refused`, when given, receives the loader's reason or null).
// 0, or -1 when the player cannot open.
int virtual_run_start(virtual_run& run, const char** refused = nullptr);
// Requests from the player every device buffer due at or before `ms`.
void virtual_run_audio_until(virtual_run& run, uint32_t ms, virtual_buffer_sink sink, void* user);
// One frame at clock reading `ms`: scene, fast-forward step, overlays, grain into work_frame.
void virtual_run_frame(virtual_run& run, uint32_t ms);

// What a caller does at its two places in a play up to a time (virtual_run_play_until).
// Each may be null; either stops the play by returning false. `user` is handed to both.
struct virtual_play_steps {
    // Before each frame: every device buffer due by its clock reading `ms` (null:
    // virtual_run_audio_until with no sink).
    bool (*audio_until)(virtual_run& run, uint32_t ms, void* user) = nullptr;
    // After each frame, with its clock reading.
    bool (*frame_done)(uint32_t ms, void* user) = nullptr;
    void* user = nullptr;
};

// Plays the run from its start at `fps` frames a second up to the frame at exactly `ms`:
// frame k at virtual_frame_ms(k, fps), clamped to `ms`, each after the buffers due by its
// time, so the frame at `ms` has the history a recording at `fps` would have. 0 once the
// frame at `ms` is drawn; -1 when the demo ended before it or a step stopped the play.
int virtual_run_play_until(virtual_run& run, int fps, uint32_t ms, const virtual_play_steps& steps);
// The time in ms at which device buffer j is requested, rounded down (64 bits: the clock
// reading is its low 32 bits).
uint64_t virtual_buffer_ms(uint64_t j);
// The clock reading of video frame k at `fps` frames a second, rounded down.
uint32_t virtual_frame_ms(uint64_t k, int fps);
