// The whole run's digests as the benchmarks print them, one form for every program that
// is compared with another (scripts/bench.sh compares these lines).
#pragma once
#include <cstdio>

#include "demo/whole_run.h"

inline void print_run_digests(const whole_run_result& r, int fps)
{
    std::printf("%llu frames at %d fps: work frames %016llx, screens %016llx\n"
                "%llu sound buffers: %016llx\n",
                (unsigned long long)r.frames, fps, (unsigned long long)r.work_frames.value,
                (unsigned long long)r.screens.value, (unsigned long long)r.buffers,
                (unsigned long long)r.sound.value);
}
