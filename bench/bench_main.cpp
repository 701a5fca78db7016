// veskarra-bench: figures of the demo without SDL. Every figure comes from fresh child
// processes (the program's start values each time) and the best of several repetitions is
// printed, since other work on the machine only ever adds time.
//   veskarra-bench startup [runs]       loading data/ and the rest of start-up
//   veskarra-bench scenes [runs] [fps]  one frame iteration per scene over a whole run
//   veskarra-bench present [rounds]     swap + 2x2 doubling next to a memcpy of 1228800 bytes
//   veskarra-bench music [runs]         replayer + mixer as a multiple of real time
//   veskarra-bench count [fps]          the work to count under callgrind (scripts/bench.sh)
//   veskarra-bench digest [fps]         digests of every frame and sound buffer of a run
// Run from the repository root (data/ is read from the working directory).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_common.h"

namespace {

int arg_or(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::atoi(argv[index]) : fallback;
}

}   // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "startup") == 0)
        return bench_startup(arg_or(argc, argv, 2, 7));
    if (std::strcmp(mode, "scenes") == 0)
        return bench_scenes(arg_or(argc, argv, 2, 3), arg_or(argc, argv, 3, 60));
    if (std::strcmp(mode, "present") == 0)
        return bench_present(arg_or(argc, argv, 2, 300));
    if (std::strcmp(mode, "music") == 0)
        return bench_music(arg_or(argc, argv, 2, 3));
    if (std::strcmp(mode, "digest") == 0)
        return bench_digest(arg_or(argc, argv, 2, 60));
    if (std::strcmp(mode, "count") == 0)
        return bench_count(arg_or(argc, argv, 2, 20));
    std::fprintf(stderr, "usage: veskarra-bench startup [runs] | scenes [runs] [fps] | present "
                         "[rounds] | music [runs] | count [fps] | digest [fps]\n");
    return 2;
}
