// veskarra-bench-frames PACKED FRAMES_OUT [FPS]: the whole demo on the virtual clock from a
// packed asset image, made to be counted by the frame_counter plugin under qemu-user
// (scripts/bench.sh --powerpc). Before each step it calls a marker function, so the
// plugin counts the instructions of each step of each frame apart:
//   sound    the device buffers due by the frame (replayer and mixer)
//   frame    the frame iteration: music position, scene, overlays, grain
//   swap     swap_pixel_bytes for a screen whose red mask is the lowest byte
//   double   scale_2x onto a 640x480 screen
//   idle     the benchmark's own work (digests), counted for nobody
// FRAMES_OUT gets one line per frame: "K MS POSITION SCENE OVERLAYS" (OVERLAYS: the timed
// overlays drawn in it by their position span, "a-b+c-d", or "-"). Standard output gets the
// whole run's digests in the form of veskarra-bench digest, so the run is checked to give
// the same bits as every other build.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/digest.h"
#include "demo/demo_data.h"
#include "demo/overlay.h"
#include "demo/packed_assets.h"
#include "demo/timeline.h"
#include "demo/virtual_run.h"
#include "demo/whole_run.h"
#include "gfx/presentation.h"
#include "player/position_clock.h"
#include "run_digests.h"

// The markers: empty functions the plugin knows by name. noipa keeps every call and keeps
// the four from being folded into one.
extern "C" {
__attribute__((noipa)) void count_mark_sound() { asm volatile("" ::: "memory"); }
__attribute__((noipa)) void count_mark_frame() { asm volatile("" ::: "memory"); }
__attribute__((noipa)) void count_mark_swap() { asm volatile("" ::: "memory"); }
__attribute__((noipa)) void count_mark_double() { asm volatile("" ::: "memory"); }
__attribute__((noipa)) void count_mark_idle() { asm volatile("" ::: "memory"); }
}

namespace {

uint32_t screen[4 * frame_words];   // 640x480 pixel words

struct counted_run {
    whole_run_result result;
    FILE* lines = nullptr;
};

// Each device buffer into the sound digest, outside the counted sound.
bool take_buffer(const int16_t* samples, int frames, void* user)
{
    count_mark_idle();
    whole_run_result& r = static_cast<counted_run*>(user)->result;
    r.sound.add_samples(samples, size_t(frames) * 2);
    ++r.buffers;
    count_mark_sound();
    return true;
}

bool before_frame(uint64_t, uint32_t, void*)
{
    count_mark_frame();
    return true;
}

// The overlays drawn in the frame just made, by the test overlay() itself makes.
std::string overlays_shown(uint32_t position)
{
    std::string shown;
    for (const overlay_entry* e = overlay_table; e->pic != nullptr; ++e) {
        if (e->start_pos > position || e->fade_out_ms <= e->since_end_ms || e->top > e->bottom)
            continue;
        if (!shown.empty())
            shown += '+';
        shown += std::to_string(e->start_pos) + '-' + std::to_string(e->end_pos);
    }
    return shown.empty() ? "-" : shown;
}

// After frame k: its digest and line, then the presentation as whole_run presents, but
// every frame (swapped in place, then doubled), then the sound due by the next frame.
bool take_frame(uint64_t k, uint32_t ms, void* user)
{
    count_mark_idle();
    counted_run& run = *static_cast<counted_run*>(user);
    run.result.work_frames.add_words(work_frame, frame_words);
    ++run.result.frames;
    const uint32_t position = uint32_t(music_position());
    std::fprintf(run.lines, "%llu %u %u %s %s\n", (unsigned long long)k, ms, position,
                 scene_spans[scene_at(position)].name, overlays_shown(position).c_str());
    count_mark_swap();
    swap_pixel_bytes(work_frame, 0x000000FFu);
    count_mark_double();
    scale_2x(work_frame, reinterpret_cast<uint8_t*>(screen), 2560);
    count_mark_idle();
    if (k % 10 == 0)
        run.result.screens.add_words(screen, sizeof screen / 4);
    count_mark_sound();
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: veskarra-bench-frames PACKED FRAMES_OUT [FPS]\n");
        return 2;
    }
    const int fps = argc == 4 ? std::atoi(argv[3]) : 60;
    if (fps <= 0) {
        std::fprintf(stderr, "veskarra-bench-frames: FPS must be a positive number\n");
        return 2;
    }
    if (read_packed_assets_file(argv[1]) != 0) {
        std::fprintf(stderr, "veskarra-bench-frames: %s is not a readable packed asset image\n",
                     argv[1]);
        return 1;
    }
    counted_run run;
    run.lines = std::fopen(argv[2], "w");
    if (!run.lines) {
        std::fprintf(stderr, "veskarra-bench-frames: cannot write %s\n", argv[2]);
        return 1;
    }

    static virtual_run demo;
    if (virtual_run_start(demo) != 0) {
        std::fprintf(stderr, "veskarra-bench-frames: the player did not open\n");
        return 1;
    }
    virtual_play_hooks hooks;
    hooks.buffer = take_buffer;
    hooks.before_frame = before_frame;
    hooks.frame = take_frame;
    hooks.user = &run;
    count_mark_sound();
    const bool ended =
        virtual_run_play(demo, fps, whole_run_limit_ms, hooks) == play_end::demo_ended;
    count_mark_idle();
    if (std::fclose(run.lines) != 0 || !ended) {
        std::fprintf(stderr, "veskarra-bench-frames: %s\n",
                     ended ? "cannot write the frame lines" : "the demo did not end");
        return 1;
    }
    print_run_digests(run.result, fps);
    return 0;
}
