// The demo on the virtual clock: start-up, the device's buffer requests, frames.
#include "demo/virtual_run.h"

#include <cstring>

#include "demo/startup.h"
#include "player/player_control.h"
#include "sys/virtual_host.h"

int virtual_run_start(virtual_run& run, const char** refused)
{
    host_use_virtual();
    if (player_open(output_rate, device_buffer_frames) != 1 || !virtual_audio_callback)
        return -1;
    const char* reason = start_music_and_scenes();
    if (refused)
        *refused = reason;
    run = virtual_run();
    return 0;
}

void virtual_run_audio_until(virtual_run& run, uint32_t ms, virtual_buffer_sink sink, void* user)
{
    static int16_t buffer[device_buffer_frames * 2];
    for (;;) {
        const uint64_t due = virtual_buffer_ms(run.buffers_requested);
        if (due > ms)
            return;
        virtual_ticks = uint32_t(due);
        std::memset(buffer, 0, sizeof buffer);
        if (!virtual_audio_paused && virtual_audio_callback)
            virtual_audio_callback(nullptr, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
        ++run.buffers_requested;
        if (sink)
            sink(buffer, device_buffer_frames, user);
    }
}

void virtual_run_frame(virtual_run& run, uint32_t ms)
{
    virtual_ticks = ms;
    frame_run(run.state, frame_hooks());
}

int virtual_run_play_until(virtual_run& run, int fps, uint32_t ms, const virtual_play_steps& steps)
{
    for (uint64_t k = 0;; ++k) {
        const uint32_t due = virtual_frame_ms(k, fps);
        const uint32_t now = due < ms ? due : ms;
        if (!steps.audio_until)
            virtual_run_audio_until(run, now, nullptr, nullptr);
        else if (!steps.audio_until(run, now, steps.user))
            return -1;
        virtual_run_frame(run, now);
        if (steps.frame_done && !steps.frame_done(now, steps.user))
            return -1;
        if (now == ms)
            return 0;
        if (run.state.quit_after_frame)
            return -1;
    }
}

uint64_t virtual_buffer_ms(uint64_t j) { return j * device_buffer_frames * 1000 / output_rate; }

uint32_t virtual_frame_ms(uint64_t k, int fps) { return uint32_t(k * 1000 / uint64_t(fps)); }
