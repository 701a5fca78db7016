// The demo on the virtual clock: start-up, the device's buffer requests, the frame loop.
#include "demo/virtual_run.h"

#include <cstring>

#include "demo/startup.h"
#include "player/player_control.h"
#include "sys/virtual_host.h"

int virtual_run_start(virtual_run& run, const char** refused)
{
    // The virtual host is bound before the player opens, so the player registers its callback with
    // the virtual device; a player that opens without one is refused just below.
    host_use_virtual();
    if (player_open(output_rate, device_buffer_frames) != 1 || !virtual_audio_callback)
        return -1;
    const char* reason = start_music_and_scenes();
    if (refused)
        *refused = reason;
    // The run is cleared only after a successful start, so the first device buffer is buffer 0,
    // due at 0 ms.
    run = virtual_run();
    return 0;
}

void virtual_run_buffer(virtual_run& run, int16_t* stream)
{
    // The clock is set to the buffer's due time, and the count moves on even when paused, so later
    // buffers keep their schedule.
    virtual_ticks = uint32_t(virtual_buffer_ms(run.buffers_requested));
    ++run.buffers_requested;
    if (virtual_audio_paused || !virtual_audio_callback)
        return;
    virtual_audio_callback(nullptr, reinterpret_cast<uint8_t*>(stream),
                           device_buffer_frames * bytes_per_frame);
}

bool virtual_run_audio_until(virtual_run& run, uint32_t ms, const virtual_play_hooks& hooks)
{
    static int16_t buffer[device_buffer_frames * 2];
    // A buffer due exactly at `ms` is included.
    while (virtual_buffer_ms(run.buffers_requested) <= ms) {
        std::memset(buffer, 0, sizeof buffer);
        virtual_run_buffer(run, buffer);
        if (hooks.buffer && !hooks.buffer(buffer, device_buffer_frames, hooks.user))
            return false;
    }
    return true;
}

void virtual_run_frame(virtual_run& run, uint32_t ms)
{
    virtual_ticks = ms;
    frame_run(run.state, frame_hooks());
}

play_end virtual_run_play(virtual_run& run, int fps, uint32_t until_ms,
                          const virtual_play_hooks& hooks)
{
    for (uint64_t k = 0;; ++k) {
        const uint32_t due = virtual_frame_ms(k, fps);
        // Clamping makes the last frame land exactly on until_ms: at 30 fps with until_ms 1000,
        // frame 30 is due at 1000 and ends the play.
        const uint32_t now = due < until_ms ? due : until_ms;
        if (!virtual_run_audio_until(run, now, hooks))
            return play_end::stopped;
        if (hooks.before_frame && !hooks.before_frame(k, now, hooks.user))
            return play_end::stopped;
        virtual_run_frame(run, now);
        if (hooks.frame && !hooks.frame(k, now, hooks.user))
            return play_end::stopped;
        if (now == until_ms)
            return play_end::reached_time;
        // Tested after the time check, so a last frame at until_ms reports reached_time.
        if (run.state.quit_after_frame)
            return play_end::demo_ended;
    }
}

uint64_t virtual_buffer_ms(uint64_t j) { return j * device_buffer_frames * 1000 / output_rate; }

// At 30 fps frame 1 is at 33 ms and frame 2 at 66 ms.
uint32_t virtual_frame_ms(uint64_t k, int fps) { return uint32_t(k * 1000 / uint64_t(fps)); }
