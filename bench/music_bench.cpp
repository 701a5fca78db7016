// Music: the replayer and mixer rendering the demo's module in device buffers, with a
// real stream and with a null one (the fast-forward path), as a multiple of real time.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_clock.h"
#include "bench_common.h"
#include "demo/virtual_run.h"

namespace {

struct music_result {
    double seconds_rendered;
    double real_stream_s, null_stream_s;
};

constexpr int music_seconds = 120;   // a little longer than the demo

// The CPU time of `music_seconds` of the module in device buffers: with a real stream,
// every buffer cleared as the device does and then filled; with a null one, the music
// only moves on. Returns the seconds rendered, or a negative number when the demo cannot
// start.
double render_music(bool null_stream, double& spent_s)
{
    if (bench_load() != 0)
        return -1;
    virtual_run run;
    if (virtual_run_start(run) != 0)
        return -1;
    static int16_t stream[device_buffer_frames * 2];
    const int buffers = music_seconds * output_rate / device_buffer_frames;
    int64_t spent = 0;
    for (int j = 0; j < buffers; ++j) {
        if (!null_stream)
            std::memset(stream, 0, sizeof stream);
        const int64_t t0 = bench_cpu_ns();
        virtual_run_buffer(run, null_stream ? nullptr : stream);
        spent += bench_cpu_ns() - t0;
    }
    spent_s = double(spent) / 1e9;
    return double(buffers) * device_buffer_frames / output_rate;
}

int run_music(music_result& r)
{
    r.seconds_rendered = render_music(false, r.real_stream_s);
    return r.seconds_rendered < 0 ? 1 : 0;
}

int run_music_null(music_result& r)
{
    r.seconds_rendered = render_music(true, r.null_stream_s);
    return r.seconds_rendered < 0 ? 1 : 0;
}

}   // namespace

int bench_music(int runs)
{
    double best_real = 1e9, best_null = 1e9, seconds = 0;
    for (int k = 0; k < runs; ++k) {
        music_result real{}, null{};
        if (bench_in_child(real, run_music) != 0 || bench_in_child(null, run_music_null) != 0) {
            std::fprintf(stderr,
                         "veskarra-bench: the music run failed (run from the repository root)\n");
            return 1;
        }
        best_real = std::min(best_real, real.real_stream_s);
        best_null = std::min(best_null, null.null_stream_s);
        seconds = real.seconds_rendered;
    }
    std::printf("replayer + mixer, %.1f s of the demo's module in 4096-frame buffers (CPU time,\n"
                "best of %d)\n",
                seconds, runs);
    std::printf("  %-28s %8.1f ms  %8.0fx real time\n", "real stream", best_real * 1e3,
                seconds / best_real);
    std::printf("  %-28s %8.1f ms  %8.0fx real time\n", "null stream (fast-forward)",
                best_null * 1e3, seconds / best_null);
    return 0;
}
