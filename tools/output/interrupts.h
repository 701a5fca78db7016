// Stopping a run: the flag set by SIGINT, SIGTERM and SIGHUP, which long loops poll to stop
// and clean up, and the child process (the encoder) an interrupt also stops.
#pragma once
#include <atomic>
#include <sys/types.h>

// Set by SIGINT, SIGTERM or SIGHUP; long loops stop and clean up when they see it. A
// lock-free atomic, as a signal handler may touch, whatever thread it runs on.
extern std::atomic<bool> run_interrupted;
// Installs the handlers and ignores SIGPIPE (a dead encoder shows up as a write error). A
// SIGHUP that was ignored when the tool started (nohup) stays ignored.
void install_interrupt_handlers();
// The child process an interrupt also stops (with SIGTERM), or 0 for none: a wait for it
// then ends at once instead of when the child has finished on its own.
void watch_child(pid_t pid);
// What a run says when an interrupt stopped it.
constexpr const char* interrupted_text = "interrupted; nothing was kept";
