// The whole demo on the virtual clock, from its first frame to the frame after which it
// ends, with the digests of everything it puts out: the one run behind the benchmarks'
// output check, the full-run tests on every byte order and the wasm comparison.
#pragma once
#include <cstdint>

#include "base/digest.h"
#include "demo/virtual_run.h"

// A run that has not ended by this clock reading is stopped as a failure (the demo's
// music lasts about 107.5 s).
constexpr uint32_t whole_run_limit_ms = 200000;

struct whole_run_result {
    uint64_t frames = 0;      // frames drawn
    uint64_t buffers = 0;     // device buffers requested
    fnv_digest work_frames;   // every work frame, after overlays and grain
    fnv_digest screens;       // the screen of every tenth frame: bytes swapped, doubled
    fnv_digest sound;         // every device buffer
};

// Starts the demo on the virtual host from the assets and tables in memory and plays it at
// `fps` frames a second: frame k at clock reading k * 1000 / fps, after every device
// buffer due by then. `watch` sees the play as virtual_run_play's hooks do: each buffer
// after it is digested, each frame after it is digested and before it is converted for the
// digest's screen (before_frame is not called). 0 when the demo ended by itself; -1 when the
// player cannot open, a hook stopped the run, or the demo has not ended by
// whole_run_limit_ms (`result` then holds what was run).
int whole_run(int fps, whole_run_result& result, const virtual_play_hooks& watch = {});
