// Instruction counts: the work that scripts/bench.sh counts under callgrind, scene by
// scene, then presentation and ten seconds of music.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <valgrind/callgrind.h>

#include "bench_common.h"
#include "demo/demo_data.h"
#include "demo/timeline.h"
#include "demo/virtual_run.h"
#include "gfx/presentation.h"
#include "player/position_clock.h"

// Meant to run under callgrind with --collect-atstart=no: collection is switched on only
// around the measured work, and the counts are dumped once per scene (named after it), so
// scripts/bench.sh divides each dump by the frame count printed here. Natively the client
// requests do nothing and the program only prints the frame counts.
namespace {

alignas(64) uint8_t count_screen[640 * 480 * 4];
alignas(64) uint8_t count_source[640 * 480 * 4];

struct count_play {
    long frames[scene_count] = {};
    int current = 0;   // the scene whose counts are being gathered
};

bool collect_on(uint64_t, uint32_t, void*)
{
    CALLGRIND_TOGGLE_COLLECT;
    return true;
}

bool collect_off(uint64_t, uint32_t, void* user)
{
    CALLGRIND_TOGGLE_COLLECT;
    count_play& play = *static_cast<count_play*>(user);
    const int s = scene_at(uint32_t(music_position()));
    if (s != play.current) {
        // The frame just drawn belongs to the next scene: its counts go with it.
        CALLGRIND_DUMP_STATS_AT(scene_spans[play.current].name);
        play.current = s;
    }
    ++play.frames[s];
    return true;
}

}   // namespace

int bench_count(int fps)
{
    if (bench_load() != 0)
        return 1;
    virtual_run run;
    if (virtual_run_start(run) != 0)
        return 1;
    count_play play;
    virtual_play_hooks hooks;
    hooks.before_frame = collect_on;
    hooks.frame = collect_off;
    hooks.user = &play;
    virtual_run_play(run, fps, UINT32_MAX, hooks);
    CALLGRIND_DUMP_STATS_AT(scene_spans[play.current].name);
    constexpr int reps = 10;
    CALLGRIND_TOGGLE_COLLECT;
    for (int r = 0; r < reps; ++r) {
        swap_pixel_bytes(work_frame, 0x000000FFu);
        scale_2x(work_frame, count_screen, 2560);
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("present_swapped");
    CALLGRIND_TOGGLE_COLLECT;
    for (int r = 0; r < reps; ++r)
        scale_2x(work_frame, count_screen, 2560);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("present");
    CALLGRIND_TOGGLE_COLLECT;
    for (int r = 0; r < reps; ++r)
        std::memcpy(count_screen, count_source, sizeof count_screen);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("memcpy");
    // Ten seconds more of the music into a real stream, as the device asks for it.
    static int16_t stream[device_buffer_frames * 2];
    const int buffers = 10 * output_rate / device_buffer_frames;
    for (int j = 0; j < buffers; ++j) {
        std::memset(stream, 0, sizeof stream);
        CALLGRIND_TOGGLE_COLLECT;
        virtual_run_buffer(run, stream);
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("music");
    std::printf("fps %d\n", fps);
    for (int s = 0; s < scene_count; ++s)
        std::printf("scene %s %ld\n", scene_spans[s].name, play.frames[s]);
    std::printf("frames present_swapped %d\nframes present %d\nframes memcpy %d\n", reps, reps,
                reps);
    std::printf("seconds music %.3f\n", double(buffers) * device_buffer_frames / output_rate);
    return 0;
}
