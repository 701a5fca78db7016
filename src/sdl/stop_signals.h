// SIGINT (Ctrl-C) and SIGTERM (kill, a system shutting down) end the demo after the
// current frame, as Escape does. SDL would turn them into a quit event, which the demo
// ignores like the window's close button; handlers installed before SDL starts are left in
// place by SDL, so the two stay apart. SIGHUP and SIGQUIT keep their default action.
#pragma once

// Installs the handlers; call before SDL_Init.
void catch_stop_signals();
// The signal that asked the demo to stop, or 0.
int stop_signal();
// Ends the process by the signal that asked it to stop, its default action restored, so
// that the caller sees a run ended by that signal (a shell's status 130 or 143). Returns
// only when no signal asked.
void end_by_stop_signal();
