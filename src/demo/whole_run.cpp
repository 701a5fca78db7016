// The whole run on the virtual clock and its digests.
#include "demo/whole_run.h"

#include "demo/demo_data.h"
#include "demo/virtual_run.h"
#include "gfx/presentation.h"

namespace {

// The doubled screen of the digest, 640x480 words (the screen's bytes in memory order on
// a little-endian host).
uint32_t digest_screen[4 * frame_words];

struct buffer_sink {
    whole_run_result& result;
    const whole_run_watch& watch;
};

void take_buffer(const int16_t* samples, int frames, void* user)
{
    buffer_sink& sink = *static_cast<buffer_sink*>(user);
    sink.result.sound.add_samples(samples, size_t(frames) * 2);
    if (sink.watch.buffer) {
        fnv_digest own;
        own.add_samples(samples, size_t(frames) * 2);
        sink.watch.buffer(sink.result.buffers, samples, frames, own.value, sink.watch.user);
    }
    ++sink.result.buffers;
}

}   // namespace

int whole_run(int fps, whole_run_result& result, const whole_run_watch& watch)
{
    result = whole_run_result();
    static virtual_run run;
    if (fps <= 0 || virtual_run_start(run) != 0)
        return -1;
    buffer_sink sink{result, watch};
    for (uint64_t k = 0;; ++k) {
        const uint32_t ms = virtual_frame_ms(k, fps);
        if (ms >= whole_run_limit_ms)
            return -1;
        virtual_run_audio_until(run, ms, take_buffer, &sink);
        virtual_run_frame(run, ms);
        result.work_frames.add_words(work_frame, frame_words);
        ++result.frames;
        if (watch.frame) {
            fnv_digest own;
            own.add_words(work_frame, frame_words);
            watch.frame(k, ms, own.value, result, watch.user);
        }
        // As the demo presents to a screen whose red mask is the lowest byte: the work
        // frame swapped in place, then doubled.
        if (k % 10 == 0) {
            swap_pixel_bytes(work_frame, 0x000000FFu);
            scale_2x(work_frame, reinterpret_cast<uint8_t*>(digest_screen), 2560);
            result.screens.add_words(digest_screen, sizeof digest_screen / 4);
        }
        if (run.state.quit_after_frame)
            return 0;
    }
}
