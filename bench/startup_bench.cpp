// Start-up: loading data/ step by step and as a whole, and the player up to the first
// frame, in CPU time (best of fresh processes), with the wall-clock time beside it.
#include <algorithm>
#include <cstdio>

#include "bench_clock.h"
#include "bench_common.h"
#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/virtual_run.h"
#include "sys/virtual_host.h"

namespace {

// All eight fields are milliseconds; the four loading steps come from one child process and the
// start-up figures from another.
struct startup_result {
    double pictures_ms, model_ms, tables_ms, module_ms;   // CPU time of each loading step
    double assets_ms, player_ms, total_ms;                // CPU time of start-up
    double total_wall_ms;                                 // and its wall-clock time
};

int run_startup(startup_result& r)
{
    // Both measured functions switch to the virtual host before any loading, so the whole run and
    // the step-by-step run start from the same setting.
    host_use_virtual();
    const int64_t w0 = bench_now_ns();
    // The wall clock is read before the CPU clock here and after it at the end, so the wall span
    // encloses the CPU span.
    const int64_t t0 = bench_cpu_ns();
    if (load_assets("data") != 0)
        return 1;
    const int64_t t1 = bench_cpu_ns();
    virtual_run run;
    if (virtual_run_start(run) != 0)
        return 1;
    const int64_t t2 = bench_cpu_ns();
    const int64_t w2 = bench_now_ns();
    // Nanoseconds divided by 1e6 give milliseconds: 2500000 ns becomes 2.5 ms; total_ms is
    // assets_ms plus player_ms.
    r.assets_ms = double(t1 - t0) / 1e6;
    r.player_ms = double(t2 - t1) / 1e6;
    r.total_ms = double(t2 - t0) / 1e6;
    r.total_wall_ms = double(w2 - w0) / 1e6;
    return 0;
}

// The loading steps one by one, in load_assets's order, for the breakdown.
int run_startup_parts(startup_result& r)
{
    // Runs in a process of its own, so no step finds data already loaded by the whole run.
    host_use_virtual();
    const int64_t t0 = bench_cpu_ns();
    if (load_pictures("data") != 0)
        return 1;
    const int64_t t1 = bench_cpu_ns();
    if (load_model("data/gun.bare") != 0)
        return 1;
    const int64_t t2 = bench_cpu_ns();
    // Returns no status, so this step has no failure path.
    build_start_tables();
    const int64_t t3 = bench_cpu_ns();
    if (load_module("data/trevakul_4.mod") != 0)
        return 1;
    const int64_t t4 = bench_cpu_ns();
    r.pictures_ms = double(t1 - t0) / 1e6;
    r.model_ms = double(t2 - t1) / 1e6;
    r.tables_ms = double(t3 - t2) / 1e6;
    r.module_ms = double(t4 - t3) / 1e6;
    return 0;
}

}   // namespace

int bench_startup(int runs)
{
    // Every field starts at 1e9 ms, so the first run's figures always replace it.
    startup_result best{1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
    for (int k = 0; k < runs; ++k) {
        startup_result whole{}, parts{};
        // Two fresh children per run; if the whole start-up fails, the step-by-step child is never
        // started.
        if (bench_in_child(whole, run_startup) != 0 ||
            bench_in_child(parts, run_startup_parts) != 0) {
            std::fprintf(stderr,
                         "veskarra-bench: start-up failed (run from the repository root)\n");
            return 1;
        }
        // Each figure keeps its own minimum, so the best rows may come from different runs and the
        // steps need not add up to load_assets as a whole.
        best.pictures_ms = std::min(best.pictures_ms, parts.pictures_ms);
        best.model_ms = std::min(best.model_ms, parts.model_ms);
        best.tables_ms = std::min(best.tables_ms, parts.tables_ms);
        best.module_ms = std::min(best.module_ms, parts.module_ms);
        best.assets_ms = std::min(best.assets_ms, whole.assets_ms);
        best.player_ms = std::min(best.player_ms, whole.player_ms);
        best.total_ms = std::min(best.total_ms, whole.total_ms);
        best.total_wall_ms = std::min(best.total_wall_ms, whole.total_wall_ms);
    }
    std::printf("start-up (CPU time, best of %d fresh processes)\n", runs);
    std::printf("  %-36s %8.2f ms\n", "16 pictures loaded and packed", best.pictures_ms);
    std::printf("  %-36s %8.2f ms\n", "model read and checked", best.model_ms);
    std::printf("  %-36s %8.2f ms\n", "halftone kernel and effect tables", best.tables_ms);
    std::printf("  %-36s %8.2f ms\n", "module read", best.module_ms);
    std::printf("  %-36s %8.2f ms\n", "load_assets as a whole", best.assets_ms);
    std::printf("  %-36s %8.2f ms\n", "player, module parse, scene buffers", best.player_ms);
    std::printf("  %-36s %8.2f ms\n", "start-up to the first frame", best.total_ms);
    std::printf("  %-36s %8.2f ms\n", "the same in wall-clock time", best.total_wall_ms);
    return 0;
}
