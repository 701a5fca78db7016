// The interrupt flag and its handlers.
#include "interrupts.h"

#include <csignal>

volatile std::sig_atomic_t capture_interrupted = 0;

namespace {

// The process the handler passes SIGTERM on to, 0 while there is none; sig_atomic_t so the handler
// reads it whole.
volatile std::sig_atomic_t watched_child = 0;

void on_interrupt(int)
{
    capture_interrupted = 1;
    if (watched_child > 0)
        kill(pid_t(watched_child), SIGTERM);
}

}   // namespace

void install_interrupt_handlers()
{
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction hangup = {};
    // A hangup that is already ignored, as under nohup, stays ignored.
    if (sigaction(SIGHUP, nullptr, &hangup) != 0 || hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    // A write to a closed pipe then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void watch_child(pid_t pid)
{
    watched_child = std::sig_atomic_t(pid);
    if (pid > 0 && capture_interrupted)
        kill(pid, SIGTERM);
}
