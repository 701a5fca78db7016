// Presentation: the byte swap and the 2x2 doubling into a 640x480 buffer, next to a memcpy
// of the same bytes, the memory-bandwidth floor.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "bench_common.h"
#include "gfx/frame.h"
#include "gfx/presentation.h"

namespace {

// Filled with a pattern that changes from word to word, so the swap and the doubling work on
// varied pixel data rather than a constant.
uint32_t present_frame[frame_words];
// Both 640x480 buffers hold 4 bytes per pixel, 640 x 480 x 4 = 1228800 bytes, the size the memcpy
// row reports.
alignas(64) uint8_t present_screen[640 * 480 * 4];
alignas(64) uint8_t present_source[640 * 480 * 4];

}   // namespace

int bench_present(int rounds)
{
    for (int k = 0; k < frame_words; ++k)
        present_frame[k] = uint32_t(k) * 2654435761u;
    std::memset(present_source, 0x5A, sizeof present_source);
    std::memset(present_screen, 0, sizeof present_screen);
    std::vector<int64_t> swap_scale, scale, swap, copy;
    for (int r = 0; r < rounds; ++r) {
        int64_t t0 = bench_now_ns();
        // With this mask the frame's bytes are reordered before doubling, which is the case
        // reported as "swapped".
        swap_pixel_bytes(present_frame, 0x000000FFu);
        // 2560 is the screen's row length in bytes, 640 pixels x 4.
        scale_2x(present_frame, present_screen, 2560);
        int64_t t1 = bench_now_ns();
        swap_scale.push_back(t1 - t0);
        t0 = bench_now_ns();
        swap_pixel_bytes(present_frame, 0x00FF0000u);   // the native layout: nothing to do
        scale_2x(present_frame, present_screen, 2560);
        t1 = bench_now_ns();
        scale.push_back(t1 - t0);
        t0 = bench_now_ns();
        // Times the swap step on its own, under a third mask, with no doubling after it.
        swap_pixel_bytes(present_frame, 0x0000FF00u);
        t1 = bench_now_ns();
        swap.push_back(t1 - t0);
        t0 = bench_now_ns();
        std::memcpy(present_screen, present_source, sizeof present_screen);
        t1 = bench_now_ns();
        copy.push_back(t1 - t0);
    }
    // Keeps the copies from being dropped as dead stores.
    uint32_t check = 0;
    // Samples every 4093rd byte, and the printout uses the sum, so the screen writes stay
    // observable.
    for (size_t k = 0; k < sizeof present_screen; k += 4093)
        check += present_screen[k];
    const auto report = [](const char* name, std::vector<int64_t>& t) {
        // Sorting puts the fastest round at t[0] and the median at t[size/2]; nanoseconds divided
        // by 1000 give microseconds, and at least one round is needed for t[0] to exist.
        std::sort(t.begin(), t.end());
        std::printf("  %-40s %8.1f %8.1f\n", name, t[0] / 1000.0, t[t.size() / 2] / 1000.0);
        return double(t[0]);
    };
    std::printf("presentation into a 640x480 buffer (%d rounds; min and median us)\n", rounds);
    std::printf("  %-40s %8s %8s\n", "", "min", "median");
    const double a = report("swap_pixel_bytes + scale_2x (swapped)", swap_scale);
    const double b = report("scale_2x alone (Rmask 0x00FF0000)", scale);
    report("swap_pixel_bytes alone", swap);
    const double c = report("memcpy of 1228800 bytes (the floor)", copy);
    // Ratios of minimum times: for example a 300 us swap-and-scale against a 100 us copy prints
    // 3.00.
    std::printf("  ratio to the memcpy floor: %.2f swapped, %.2f unswapped   (check %u)\n", a / c,
                b / c, check & 1);
    return 0;
}
