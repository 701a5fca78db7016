// The interrupt flag and its handlers.
#include "interrupts.h"

#include <csignal>

// Set by the signal handler and never cleared here, so an interrupt stays recorded for the rest of
// the run.
std::atomic<bool> run_interrupted{false};

namespace {

std::atomic<pid_t> watched_child{0};   // the child to stop with the run, 0 for none
// Only lock-free atomics may be touched from a signal handler, so the build fails if either type
// would need a lock.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the interrupt flags are set and read in a signal handler");

void on_interrupt(int)
{
    // The flag is stored before the child is read, the reverse of the order in watch_child, so the
    // child is signalled either here or there.
    run_interrupted.store(true);
    const pid_t child = watched_child.load();
    if (child > 0)
        kill(child, SIGTERM);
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
    // SIGHUP is taken over only when it isn't already ignored, so a process started with hangups
    // ignored keeps ignoring them.
    if (sigaction(SIGHUP, nullptr, &hangup) != 0 || hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

void watch_child(pid_t pid)
{
    watched_child.store(pid);
    // Covers an interrupt that came before the child was registered; a pid of 0 or below turns
    // watching off.
    if (pid > 0 && run_interrupted.load())
        kill(pid, SIGTERM);
}
