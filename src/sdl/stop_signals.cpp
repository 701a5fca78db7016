// A flag set by the handler and read by the frame loop once a frame.
#include "sdl/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void on_stop(int signal) { received = signal; }

}   // namespace

void catch_stop_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return int(received); }

void end_by_stop_signal()
{
    const int signal = stop_signal();
    if (signal == 0)
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
