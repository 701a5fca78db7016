// SIGINT (Ctrl-C) and SIGTERM (kill, a system shutting down) end the demo. While it starts
// up (loading the data, opening the screen, starting the music) the first one ends the
// process at once by its default action: nothing has been shown yet that an orderly end
// would close. Once the frames run, the first one ends the demo after the current frame, as
// Escape does, and a second one ends it at once by its default action, whatever the
// program is waiting in (a stopped X server, a stuck sound device). SDL would turn them
// into a quit event, which the demo ignores like the window's close button; handlers
// installed before SDL starts are left in place by SDL, so the two stay apart. SIGHUP and
// SIGQUIT keep their default action.
#pragma once

// Installs the handlers, in the start-up mode; call before SDL_Init.
void catch_stop_signals();
// From now on the first signal asks for the orderly end after the frame.
void stop_after_frame();
// The signal that asked the demo to stop after the frame, or 0.
int stop_signal();
// Ends the process by the signal that asked it to stop, its default action restored, so
// that the caller sees a run ended by that signal (a shell's status 130 or 143). Returns
// only when no signal asked.
void end_by_stop_signal();
