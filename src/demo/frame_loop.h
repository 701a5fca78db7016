// The SDL-free part of one frame-loop iteration, shared by the demo, the capture tool and
// the tests: music position and clock, the scene, fast-forward, keys, overlays and grain.
#pragma once
#include <cstdint>

constexpr uint32_t last_position = 1362;   // the frame past this position is the last

struct frame_loop_state {
    int32_t now = 0;   // host clock read once per iteration
    bool quit_after_frame = false;
    bool fast_forward = false;   // on while Space is held
    int32_t last_ff_step = 0;    // now / 10 at the last fast-forward step
};

// The keys the loop acts on, with the key symbols of SDL 1.2 (the SDL binding passes its
// symbols through unchanged).
constexpr int32_t key_escape = 27;
constexpr int32_t key_space = 32;

// Steps 1 and 2: position update, then the one clock reading of the iteration.
void frame_begin(frame_loop_state& state);
// Steps 4 and 5: the scene into work_frame, then the end test on the position.
void frame_scene(frame_loop_state& state);
// frame_begin then frame_scene, for hosts with no screen surface to lock between them.
void frame_draw_scene(frame_loop_state& state);
// Step 6: one quarter second of music rendered silently, at most once per 10 ms of `now`;
// holds the audio lock so it never overlaps the device's own callback.
void frame_fast_forward(frame_loop_state& state);
// Step 7, once for every key event in arrival order (other events are simply dropped):
// Space down turns fast-forward on and Space up turns it off; Escape down ends the demo
// after this frame. Other keys, and Escape up, change nothing.
void frame_key(frame_loop_state& state, bool pressed, int32_t key);
// Steps 8 and 9: overlays and grain over work_frame.
void frame_finish(const frame_loop_state& state);
