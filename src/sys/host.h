// The host seam: the few things the core needs from the outside world (clock, audio lock,
// audio device, timer), one table of functions. The demo binds it to SDL (sdl_host.h);
// until then, and in tests, the capture tool and the benchmarks, it is the virtual binding
// (virtual_host.h), driven by hand. Nothing in the core calls SDL directly.
#pragma once
#include <cstdint>

using host_audio_callback = void (*)(void* userdata, uint8_t* stream, int len);
using host_timer_callback = uint32_t (*)(uint32_t interval);

struct host_binding {
    uint32_t (*get_ticks)();   // milliseconds since start-up
    void (*lock_audio)();      // keeps the audio callback out until unlock
    void (*unlock_audio)();
    // Opens the audio device paused: 44100-style rate, stereo, samples in `format` (SDL
    // 1.2's audio format codes: the back-end asks for signed 16-bit words in the machine's
    // own byte order), `callback` called for every buffer. Stores the granted buffer length
    // in frames. Returns 1 when the device is open, 0 otherwise.
    int (*open_audio)(int rate, int frames, uint16_t format, host_audio_callback callback,
                      int* granted_frames);
    void (*pause_audio)(int pause_on);   // 0 starts the device calling the callback
    void (*close_audio)();
    // Timer mode of the player: call `callback` every `interval_ms` on another thread.
    void (*start_timer)(uint32_t interval_ms, host_timer_callback callback);
};

extern host_binding host;   // starts as the virtual binding

inline uint32_t host_ticks() { return host.get_ticks(); }
inline void host_lock_audio() { host.lock_audio(); }
inline void host_unlock_audio() { host.unlock_audio(); }
