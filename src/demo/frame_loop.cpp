// One frame of the demo: the steps that produce work_frame, and the order the hosts run
// them in.
#include "demo/frame_loop.h"

#include "audio/audio_format.h"
#include "demo/demo_data.h"
#include "demo/overlay.h"
#include "demo/timeline.h"
#include "gfx/grain.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "sys/host.h"

void frame_begin(frame_loop_state& state)
{
    update_music_position();
    state.now = int32_t(host_ticks());
}

void frame_fast_forward(frame_loop_state& state)
{
    // Steps at most once per 10 ms bucket of now. For example, frames at now 1234 and 1239 both
    // give 123, so the second one skips. Since last_ff_step starts at 0, no step happens while now
    // is below 10.
    if (!state.fast_forward || state.now / 10 == state.last_ff_step)
        return;
    host_lock_audio();
    audio_fill(nullptr, nullptr, fast_forward_bytes);
    host_unlock_audio();
    state.last_ff_step = state.now / 10;
}

void frame_key(frame_loop_state& state, bool pressed, int32_t key)
{
    if (key == key_space)
        state.fast_forward = pressed;
    else if (key == key_escape && pressed)
        state.quit_after_frame = true;
}

void frame_finish(const frame_loop_state& state)
{
    overlay(work_frame, overlay_table);
    screen_grain(work_frame, state.now / 20);
}

bool frame_run(frame_loop_state& state, const frame_hooks& hooks)
{
    frame_begin(state);
    if (hooks.prepare_screen)
        hooks.prepare_screen(hooks.user);
    const uint32_t position = uint32_t(music_position());
    draw_scene(position, state.now);
    // This is assigned rather than combined, so an Escape from an earlier frame does not carry
    // over. It comes before take_keys, so an Escape in this frame's keys can still set it.
    // Position 1363 ends the demo after this frame.
    state.quit_after_frame = position > last_position;
    frame_fast_forward(state);
    if (hooks.take_keys)
        hooks.take_keys(state, hooks.user);
    // Overlays and grain go over the scene only after the keys are taken, so they land on the
    // finished work_frame just before present.
    frame_finish(state);
    if (hooks.present)
        hooks.present(hooks.user);
    return !state.quit_after_frame;
}
