// The handlers and the flag they set, read by the frame loop once a frame.
#include "sdl/stop_signals.h"

#include <atomic>
#include <csignal>

namespace {

// The handler may run on any thread (SDL's audio thread, the X library's): both flags are
// lock-free atomics, which a handler may touch.
std::atomic<int> received{0};
std::atomic<bool> orderly{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the stop flags are set in a signal handler");

void set_action(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void on_stop(int signal)
{
    // Whatever happens next, the next INT or TERM meets the default action and ends the
    // process there and then.
    set_action(SIG_DFL);
    if (orderly.load()) {
        received.store(signal);
        return;
    }
    // Starting up: this one ends the process too. It is blocked while its handler runs,
    // so it arrives, with its default action, as the handler returns.
    std::raise(signal);
}

}   // namespace

void catch_stop_signals() { set_action(on_stop); }

void stop_after_frame() { orderly.store(true); }

int stop_signal() { return received.load(); }

void end_by_stop_signal()
{
    const int signal = stop_signal();
    if (signal == 0)
        return;
    set_action(SIG_DFL);
    std::raise(signal);
}
