// Puts every module with state back to the start values of a fresh process (the host
// binding back to the virtual one, the driver table to its stand-ins, player, mixer,
// clock, effects, scenes and overlays, the random sequence). Loaded assets and the
// frames are kept; the module image, converted in place by the loader, has to be read again before
// it is loaded a second time.
#pragma once

void demo_reset_state();

// The music chain alone back to its start values: the host binding to the virtual one, the
// driver table (and the watch over play that wraps it), mixer, replayer, position clock and
// player control. The random sequence
// (base/random.h) goes on, so renders of several modules in one process keep drawing from it.
void music_reset_state();
