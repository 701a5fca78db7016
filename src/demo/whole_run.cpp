// The whole run on the virtual clock and its digests.
#include "demo/whole_run.h"

#include "demo/demo_data.h"
#include "gfx/presentation.h"

namespace {

// The doubled screen of the digest, 640x480 words (the screen's bytes in memory order on
// a little-endian host).
uint32_t digest_screen[4 * frame_words];

struct whole_run_play {
    whole_run_result& result;
    const virtual_play_hooks& watch;
};

bool take_buffer(const int16_t* samples, int frames, void* user)
{
    whole_run_play& play = *static_cast<whole_run_play*>(user);
    play.result.sound.add_samples(samples, size_t(frames) * 2);
    ++play.result.buffers;
    return !play.watch.buffer || play.watch.buffer(samples, frames, play.watch.user);
}

bool take_frame(uint64_t k, uint32_t ms, void* user)
{
    whole_run_play& play = *static_cast<whole_run_play*>(user);
    play.result.work_frames.add_words(work_frame, frame_words);
    ++play.result.frames;
    if (play.watch.frame && !play.watch.frame(k, ms, play.watch.user))
        return false;
    // As the demo presents to a screen whose red mask is the lowest byte: the work frame
    // swapped in place, then doubled.
    if (k % 10 == 0) {
        swap_pixel_bytes(work_frame, 0x000000FFu);
        scale_2x(work_frame, reinterpret_cast<uint8_t*>(digest_screen), 2560);
        play.result.screens.add_words(digest_screen, sizeof digest_screen / 4);
    }
    return true;
}

}   // namespace

int whole_run(int fps, whole_run_result& result, const virtual_play_hooks& watch)
{
    result = whole_run_result();
    static virtual_run run;
    if (fps <= 0 || virtual_run_start(run) != 0)
        return -1;
    whole_run_play play{result, watch};
    virtual_play_hooks hooks;
    hooks.buffer = take_buffer;
    hooks.frame = take_frame;
    hooks.user = &play;
    return virtual_run_play(run, fps, whole_run_limit_ms, hooks) == play_end::demo_ended ? 0 : -1;
}
