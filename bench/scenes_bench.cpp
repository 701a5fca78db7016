// Scenes: the CPU time of every frame iteration of a whole run, per scene.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_clock.h"
#include "bench_common.h"
#include "demo/timeline.h"
#include "demo/virtual_run.h"
#include "player/position_clock.h"

namespace {

struct scene_result {
    long frames[scene_count];
    double mean_us[scene_count], median_us[scene_count];
    double p99_us[scene_count], max_us[scene_count];
    double wall_mean_us[scene_count];
    long total_frames;
    double run_seconds;   // length of the demo on the virtual clock
    long peak_rss_kib;
};

int scene_fps = 60;

// Each frame's CPU and wall-clock time, gathered by scene.
struct scene_times {
    std::vector<int32_t> cpu[scene_count];   // CPU time of each frame
    int64_t wall[scene_count] = {};          // wall-clock time of all of them
    int64_t cpu_start = 0, wall_start = 0;   // the readings before the frame being drawn
    uint64_t frames = 0;
    uint32_t last_ms = 0;
};

bool start_clocks(uint64_t, uint32_t, void* user)
{
    scene_times& t = *static_cast<scene_times*>(user);
    t.wall_start = bench_now_ns();
    t.cpu_start = bench_cpu_ns();
    return true;
}

bool stop_clocks(uint64_t, uint32_t ms, void* user)
{
    const int64_t cpu_end = bench_cpu_ns();
    const int64_t wall_end = bench_now_ns();
    scene_times& t = *static_cast<scene_times*>(user);
    const int s = scene_at(uint32_t(music_position()));
    t.cpu[s].push_back(int32_t(cpu_end - t.cpu_start));
    t.wall[s] += wall_end - t.wall_start;
    ++t.frames;
    t.last_ms = ms;
    return true;
}

// One whole run of the demo at scene_fps on the virtual clock. Only the frame iteration is
// timed: the demo's own frame step (frame_run with no screen and no keys: position, scene,
// overlays, grain; fast-forward is off, so it does nothing); the audio buffers due before
// each frame are rendered between the timed stretches.
int run_scenes(scene_result& r)
{
    if (bench_load() != 0)
        return 1;
    virtual_run run;
    if (virtual_run_start(run) != 0)
        return 1;
    static scene_times play;
    for (auto& t : play.cpu)
        t.reserve(1 << 14);
    virtual_play_hooks hooks;
    hooks.before_frame = start_clocks;
    hooks.frame = stop_clocks;
    hooks.user = &play;
    virtual_run_play(run, scene_fps, UINT32_MAX, hooks);
    std::vector<int32_t>* times = play.cpu;
    const int64_t* wall = play.wall;
    r.total_frames = long(play.frames);
    r.run_seconds = double(play.last_ms) / 1000.0;
    for (int s = 0; s < scene_count; ++s) {
        std::vector<int32_t>& t = times[s];
        r.frames[s] = long(t.size());
        if (t.empty())
            continue;
        double sum = 0;
        for (int32_t v : t)
            sum += v;
        std::sort(t.begin(), t.end());
        r.mean_us[s] = sum / double(t.size()) / 1000.0;
        r.wall_mean_us[s] = double(wall[s]) / double(t.size()) / 1000.0;
        r.median_us[s] = t[t.size() / 2] / 1000.0;
        r.p99_us[s] = t[std::min(t.size() - 1, t.size() * 99 / 100)] / 1000.0;
        r.max_us[s] = t.back() / 1000.0;
    }
    r.peak_rss_kib = peak_rss_kib();
    return 0;
}

}   // namespace

int bench_scenes(int runs, int fps)
{
    scene_fps = fps;
    scene_result best{};
    for (int k = 0; k < runs; ++k) {
        scene_result r{};
        if (bench_in_child(r, run_scenes) != 0) {
            std::fprintf(stderr,
                         "veskarra-bench: the demo run failed (run from the repository root)\n");
            return 1;
        }
        if (k == 0) {
            best = r;
            continue;
        }
        for (int s = 0; s < scene_count; ++s) {
            best.mean_us[s] = std::min(best.mean_us[s], r.mean_us[s]);
            best.median_us[s] = std::min(best.median_us[s], r.median_us[s]);
            best.p99_us[s] = std::min(best.p99_us[s], r.p99_us[s]);
            best.max_us[s] = std::min(best.max_us[s], r.max_us[s]);
            best.wall_mean_us[s] = std::min(best.wall_mean_us[s], r.wall_mean_us[s]);
        }
        best.peak_rss_kib = std::max(best.peak_rss_kib, r.peak_rss_kib);
    }
    std::printf("frame iteration without SDL: scene + overlays + grain (whole demo at %d fps of\n"
                "virtual time, %.1f s, %ld frames; CPU time of the thread in us, best of %d runs\n"
                "per figure; wall = mean wall-clock time, which includes preemption)\n",
                fps, best.run_seconds, best.total_frames, runs);
    std::printf("  %-10s %7s %9s %9s %9s %9s %9s\n", "scene", "frames", "mean", "median", "p99",
                "max", "wall");
    for (int s = 0; s < scene_count; ++s)
        std::printf("  %-10s %7ld %9.1f %9.1f %9.1f %9.1f %9.1f\n", scene_spans[s].name,
                    best.frames[s], best.mean_us[s], best.median_us[s], best.p99_us[s],
                    best.max_us[s], best.wall_mean_us[s]);
    std::printf("peak resident memory of the run (no SDL): %.1f MiB\n",
                double(best.peak_rss_kib) / 1024.0);
    return 0;
}
