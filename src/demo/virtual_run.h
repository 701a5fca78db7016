// The demo played on the virtual clock, for offline renders, benchmarks and full-run tests.
// The audio device is modelled as the demo's: buffers of device_buffer_frames at
// output_rate, each pre-filled with silence and handed to the callback the player opened,
// buffer j requested (and heard) at j * device_buffer_frames / output_rate s. Video frames
// are the demo's frames (frame_run) at a given clock reading, with no screen and no keys.
// Everything runs on one thread, so no lock is ever contended. One loop plays every run:
// virtual_run_play, with what its caller does in one set of hooks.
#pragma once
#include <cstdint>

#include "audio/audio_format.h"
#include "demo/frame_loop.h"

struct virtual_run {
    frame_loop_state state;
    uint64_t buffers_requested = 0;
};

// The demo's start-up after its assets are in memory: the player on the virtual device,
// then start_music_and_scenes (a module that cannot be played gives way to the silent
// stand-in, as in the demo; `refused`, when given, receives the loader's reason or null).
// 0, or -1 when the player cannot open.
int virtual_run_start(virtual_run& run, const char** refused = nullptr);

// What a caller does at its places in a play on the virtual clock. Each may be null; any
// of them stops the play by returning false. `user` is handed to each.
struct virtual_play_hooks {
    // Every device buffer as it is rendered: `frames` stereo frames of native 16-bit words.
    bool (*buffer)(const int16_t* samples, int frames, void* user) = nullptr;
    // Frame k at clock reading `ms` is about to be drawn: the buffers due by then are in.
    bool (*before_frame)(uint64_t k, uint32_t ms, void* user) = nullptr;
    // Frame k is drawn: work_frame holds it.
    bool (*frame)(uint64_t k, uint32_t ms, void* user) = nullptr;
    void* user = nullptr;
};

enum class play_end {
    reached_time,   // the frame at exactly the time asked for was drawn
    demo_ended,     // the demo's last frame came before it
    stopped,        // a hook returned false
};

// The frame loop on the virtual clock, from the run's start: frame k at
// virtual_frame_ms(k, fps), clamped to `until_ms`, each after every device buffer due by
// its time, so every frame has the history a recording at `fps` would have. Ends after the
// frame at exactly `until_ms`, after the demo's last frame, or when a hook says so. `fps`
// must be positive.
play_end virtual_run_play(virtual_run& run, int fps, uint32_t until_ms,
                          const virtual_play_hooks& hooks = {});
// One frame at clock reading `ms`, the frame loop's step on its own.
void virtual_run_frame(virtual_run& run, uint32_t ms);
// Requests every device buffer due at or before `ms`, each handed to hooks.buffer (the
// other hooks are not called). False when that hook stopped it.
bool virtual_run_audio_until(virtual_run& run, uint32_t ms, const virtual_play_hooks& hooks = {});
// Requests the next device buffer at the clock reading it is due: `stream` (device_buffer_frames
// stereo frames, cleared by the caller as the device clears it) gets the music; with null
// the music only moves on, as in a fast-forward step.
void virtual_run_buffer(virtual_run& run, int16_t* stream);

// The time in ms at which device buffer j is requested, rounded down (64 bits: the clock
// reading is its low 32 bits).
uint64_t virtual_buffer_ms(uint64_t j);
// The clock reading of video frame k at `fps` frames a second, rounded down.
uint32_t virtual_frame_ms(uint64_t k, int fps);
