// Progress and summary lines on standard error.
#include "progress.h"

#include <cstdio>
#include <ctime>

#include "demo/timeline.h"

namespace {

// print_line sets it, and progress_break clears it after writing the missing line end, so an error
// message never lands after the counters on the same line.
bool line_open = false;   // a progress line is on standard error without its line end

// The monotonic clock does not jump when the system time is changed, so the speed shown stays
// correct across such a change.
double seconds_now()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The leading carriage return moves to the start of the line, so each call overwrites the previous
// one. Speed is demo seconds over real seconds: 30000 ms after 10 s elapsed shows 3.0x. Demo time
// 61234 ms prints as 1:01.2.
void print_line(progress_meter& meter, int32_t position, uint64_t frames, uint32_t now_ms,
                const char* end)
{
    const double elapsed = seconds_now() - meter.started;
    const double speed = elapsed > 0.0 ? double(now_ms) / 1000.0 / elapsed : 0.0;
    std::fprintf(stderr,
                 "\rposition %4d %-10s  frames %6llu  demo time %3u:%02u.%01u  %5.1fx real time%s",
                 int(position), scene_name(uint32_t(position)), (unsigned long long)frames,
                 now_ms / 60000, now_ms / 1000 % 60, now_ms / 100 % 10, speed, end);
    std::fflush(stderr);
    // Only an empty `end` leaves the line open; the "\n" of progress_end closes it.
    line_open = *end == '\0';
}

}   // namespace

const char* scene_name(uint32_t position) { return scene_spans[scene_at(position)].name; }

void progress_start(progress_meter& meter, bool quiet)
{
    meter.quiet = quiet;
    meter.started = seconds_now();
    // A negative value means nothing has been drawn yet, so the first progress_show draws whatever
    // the timing.
    meter.last_shown = -1.0;
    meter.shown = false;
}

void progress_show(progress_meter& meter, int32_t position, uint64_t frames_written,
                   uint32_t now_ms, bool force)
{
    if (meter.quiet)
        return;
    const double t = seconds_now();
    // Unforced calls within 0.25 s of the last drawn line are dropped, so callers can call this on
    // every frame.
    if (!force && meter.last_shown >= 0.0 && t - meter.last_shown < 0.25)
        return;
    meter.last_shown = t;
    meter.shown = true;
    print_line(meter, position, frames_written, now_ms, "");
}

void progress_end(progress_meter& meter, int32_t position, uint64_t frames_written, uint32_t now_ms)
{
    if (meter.quiet)
        return;
    // Drawn regardless of the throttle, so the final counters are shown even when the last
    // progress_show was skipped.
    print_line(meter, position, frames_written, now_ms, "\n");
}

void progress_break()
{
    if (line_open)
        std::fputc('\n', stderr);
    line_open = false;
}
