// What the benchmarks of veskarra-bench share: loading data/, their entry points (one file
// each), and small helpers. Run from the repository root (data/ is read from the working
// directory).
#pragma once

// Loads data/ from the working directory (the repository root) on the virtual host. 0, or
// 1 when it cannot be loaded.
int bench_load();
// The peak resident memory of this process so far, in KiB.
long peak_rss_kib();

// The benchmarks, each printing its figures; 0, or 1 when the demo could not run.
int bench_startup(int runs);           // startup_bench.cpp
int bench_scenes(int runs, int fps);   // scenes_bench.cpp
int bench_present(int rounds);         // present_bench.cpp
int bench_music(int runs);             // music_bench.cpp
int bench_count(int fps);              // count_bench.cpp
int bench_digest(int fps);             // digest_bench.cpp
