// The virtual host binding and its controls, for tests, the capture tool and the
// benchmarks: a clock that only moves when told to, an audio device that opens (granting
// what was asked) but is never started by itself, and a timer that never fires. The
// caller advances `virtual_ticks` and calls the audio callback itself.
#pragma once
#include <cstdint>

#include "sys/host.h"

extern uint32_t virtual_ticks;
extern int virtual_audio_opens;    // set to 0 to make open_audio fail
extern int virtual_audio_paused;   // 1 until pause_audio(0)
extern host_audio_callback virtual_audio_callback;
void host_use_virtual();   // restores the virtual binding and its state
