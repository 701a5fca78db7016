// The host seam bound to SDL 1.2: clock, audio lock, audio device and timer; the only
// place that starts and calls SDL's audio and timer.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "sdl/sdl_host.h"

#include "audio/audio_device.h"
#include "audio/audio_format.h"
#include "player/player_control.h"
#include "sys/host.h"

namespace {

// libasound prints every failed step of opening a device on standard error, eight lines
// when there is no sound card, through an error handler that a program may replace. SDL
// says why the open failed in its own error text, which the demo prints in one line, so
// while SDL starts its audio and opens the device the handler drops those lines. The
// classic SDL 1.2 tries the device already when its audio starts, and unloads libasound
// again when that fails, which would take the handler with it: so the demo holds the
// library loaded itself for that time. The default handler is back as soon as the device
// is open: errors while the music plays are printed as usual. Nothing is done where
// libasound is not installed.
using alsa_error_handler = void (*)(const char* file, int line, const char* function, int err,
                                    const char* format, ...);
using alsa_set_error_handler = int (*)(alsa_error_handler handler);

void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

struct alsa_quiet {
    void* library = nullptr;
    alsa_set_error_handler set_handler = nullptr;
};

alsa_quiet quiet_alsa_messages()
{
    alsa_quiet quiet;
    quiet.library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!quiet.library)
        return quiet;
    quiet.set_handler =
        reinterpret_cast<alsa_set_error_handler>(dlsym(quiet.library, "snd_lib_error_set_handler"));
    if (quiet.set_handler)
        quiet.set_handler(drop_alsa_message);
    return quiet;
}

void restore_alsa_messages(alsa_quiet& quiet)
{
    if (quiet.set_handler)
        quiet.set_handler(nullptr);   // libasound's own handler again
    if (quiet.library)
        dlclose(quiet.library);
    quiet = alsa_quiet();
}

uint32_t sdl_get_ticks() { return SDL_GetTicks(); }
void sdl_lock_audio() { SDL_LockAudio(); }
void sdl_unlock_audio() { SDL_UnlockAudio(); }

// The back-end's format codes are SDL 1.2's, and what it asks for is SDL's own byte order.
static_assert(audio_s16_lsb == AUDIO_S16LSB && audio_s16_msb == AUDIO_S16MSB,
              "the seam's format codes are SDL's");
static_assert(device_sample_format() == AUDIO_S16SYS, "the device takes the mixer's words");

int sdl_open_audio(int rate, int frames, uint16_t format, host_audio_callback callback,
                   int* granted_frames)
{
    SDL_AudioSpec desired = {};
    SDL_AudioSpec obtained = {};
    desired.freq = rate;
    desired.format = format;
    desired.channels = 2;
    desired.samples = Uint16(frames);
    desired.callback = callback;
    desired.userdata = nullptr;
    if (SDL_OpenAudio(&desired, &obtained) < 0)
        return 0;
    *granted_frames = obtained.samples;
    return 1;
}

void sdl_pause_audio(int pause_on) { SDL_PauseAudio(pause_on); }
void sdl_close_audio() { SDL_CloseAudio(); }

void sdl_start_timer(uint32_t interval_ms, host_timer_callback callback)
{
    SDL_InitSubSystem(SDL_INIT_TIMER);
    SDL_SetTimer(interval_ms, callback);
}

}   // namespace

const char* open_music()
{
    alsa_quiet quiet = quiet_alsa_messages();
    const bool opened =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && player_open(output_rate, device_buffer_frames);
    restore_alsa_messages(quiet);
    if (opened)
        return nullptr;
    static char reason[256];
    std::snprintf(reason, sizeof reason, "%s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        player_open(output_rate, device_buffer_frames);
    return reason;
}

void bind_sdl_host()
{
    host = host_binding{sdl_get_ticks,   sdl_lock_audio,  sdl_unlock_audio, sdl_open_audio,
                        sdl_pause_audio, sdl_close_audio, sdl_start_timer};
}
