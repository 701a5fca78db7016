// Output check: the digests of everything a whole run puts out.
#include <cstdio>

#include "bench_common.h"
#include "demo/whole_run.h"
#include "run_digests.h"

// Digests of everything the demo outputs over a whole run at `fps` (whole_run): every work
// frame after overlays and grain, the screen of every tenth frame after a byte swap and
// the doubling, and every device buffer of sound. Two builds that print the same digests
// produced the same bits, so a faster version of any step is checked this way against the
// plain one.
int bench_digest(int fps)
{
    if (bench_load() != 0)
        return 1;
    whole_run_result r;
    if (whole_run(fps, r) != 0) {
        std::fprintf(stderr, "veskarra-bench: the demo did not start or did not end\n");
        return 1;
    }
    print_run_digests(r, fps);
    return 0;
}
