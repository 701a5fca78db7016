// The virtual host binding, the seam's default.
#include "sys/virtual_host.h"

uint32_t virtual_ticks = 0;
int virtual_audio_opens = 1;
int virtual_audio_paused = 1;
host_audio_callback virtual_audio_callback = nullptr;

namespace {

uint32_t virtual_get_ticks() { return virtual_ticks; }
void virtual_lock() {}
void virtual_unlock() {}

// Fails only while virtual_audio_opens is 0; otherwise it grants exactly the frames asked for and
// leaves the device paused, so sound is heard only after pause_audio(0).
int virtual_open_audio(int, int frames, uint16_t, host_audio_callback callback, int* granted_frames)
{
    if (!virtual_audio_opens)
        return 0;
    virtual_audio_callback = callback;
    virtual_audio_paused = 1;
    *granted_frames = frames;
    return 1;
}

void virtual_pause_audio(int pause_on) { virtual_audio_paused = pause_on; }
void virtual_close_audio() { virtual_audio_callback = nullptr; }
void virtual_start_timer(uint32_t, host_timer_callback) {}

constexpr host_binding virtual_binding = {
    virtual_get_ticks,   virtual_lock,        virtual_unlock,      virtual_open_audio,
    virtual_pause_audio, virtual_close_audio, virtual_start_timer,
};

}   // namespace

// The seam holds the virtual binding from static initialisation until a binding such as
// bind_sdl_host replaces it.
host_binding host = virtual_binding;

// Puts back the binding and the four controls at their initial values above, so later calls start
// as at program start.
void host_use_virtual()
{
    host = virtual_binding;
    virtual_ticks = 0;
    virtual_audio_opens = 1;
    virtual_audio_paused = 1;
    virtual_audio_callback = nullptr;
}
