// One frame of the demo, the same for every host that drives it (the SDL program, the web
// page, the virtual run of the capture tool, benchmarks and tests). A frame is, in order:
//   frame_begin         the music position brought up to date, then the clock read once
//   prepare_screen      the host readies its screen (the SDL program locks its surface)
//   draw_scene          the scene of the music position drawn into work_frame (the
//                       timeline's dispatcher, demo/timeline.h), then the end test on it
//   frame_fast_forward  a quarter second of music skipped while Space is held
//   take_keys           the host hands over the key events that came in (frame_key)
//   frame_finish        overlays and screen grain over work_frame
//   present             the host shows work_frame
// A host supplies only what differs: its clock (through the host seam, sys/host.h), where
// its keys come from and how the pixels reach its screen.
#pragma once
#include <cstdint>

constexpr uint32_t last_position = 1362;   // the frame past this position is the last

struct frame_loop_state {
    int32_t now = 0;   // host clock, read once per frame
    bool quit_after_frame = false;
    bool fast_forward = false;   // on while Space is held
    int32_t last_ff_step = 0;    // now / 10 at the last fast-forward step
};

// What a host does at its three places in the frame. Each may be null (nothing to do
// there); `user` is handed to each.
struct frame_hooks {
    void (*prepare_screen)(void* user) = nullptr;
    // Hands every key event that came in since the last frame to frame_key, in order.
    void (*take_keys)(frame_loop_state& state, void* user) = nullptr;
    void (*present)(void* user) = nullptr;
    void* user = nullptr;
};

// One whole frame, in the order above. Returns true while the demo goes on, false once
// this frame was the last (past the last position, or Escape pressed).
bool frame_run(frame_loop_state& state, const frame_hooks& hooks);

// The keys the loop acts on, with the key symbols of SDL 1.2 (the hosts pass their
// symbols through unchanged).
constexpr int32_t key_escape = 27;
constexpr int32_t key_space = 32;

// The steps on their own, for the tests that examine one of them.
// frame_begin: position update, then the one clock reading of the frame.
void frame_begin(frame_loop_state& state);
// One quarter second of music rendered silently, at most once per 10 ms of `now`; holds
// the audio lock so it never overlaps the device's own callback.
void frame_fast_forward(frame_loop_state& state);
// The key handler of every host, once for every key event in arrival order: Space down
// turns fast-forward on and Space up turns it off; Escape down ends the demo after this
// frame. Other keys, and Escape up, change nothing.
void frame_key(frame_loop_state& state, bool pressed, int32_t key);
// Overlays and grain over work_frame.
void frame_finish(const frame_loop_state& state);
