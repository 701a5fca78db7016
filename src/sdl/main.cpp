// The demo's entry: start-up (assets, screen, music, scene buffers) and the frame loop.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio_format.h"
#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/frame_loop.h"
#include "demo/screen_mode.h"
#include "demo/startup.h"
#include "player/player_control.h"
#include "sdl/display_check.h"
#include "sdl/sdl_frame.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_screen.h"
#include "sdl/stop_signals.h"

namespace {

int fail_sdl(const char* what)
{
    std::fprintf(stderr, "veskarra: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

// Opens the player on the audio device. Without a usable device the music clock would
// never move, so the player falls back to SDL's dummy driver: the demo then runs in sync,
// silently, and says so in one line.
void open_music()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && player_open(output_rate, device_buffer_frames))
        return;
    std::fprintf(stderr, "veskarra: no audio device (%s), playing silently\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        player_open(output_rate, device_buffer_frames);
}

// The screen and the red mask recorded at start-up, for the frame loop's two screen steps.
struct program_screen {
    SDL_Surface* surface;
    uint32_t rmask;
};

// Locked from before the scene until the doubled frame is on it; the result is not
// examined.
void lock_screen(void* screen) { SDL_LockSurface(static_cast<program_screen*>(screen)->surface); }

// The keys pressed on the screen; SIGINT and SIGTERM end the demo after this frame, as
// Escape does.
void take_keys(frame_loop_state& state, void* unused)
{
    take_screen_keys(state, unused);
    if (stop_signal())
        frame_key(state, true, key_escape);
}

void present(void* screen)
{
    const program_screen& s = *static_cast<program_screen*>(screen);
    show_work_frame(s.surface, s.rmask);
}

}   // namespace

int main(int argc, char** argv)
{
    catch_stop_signals();
    if (load_assets("data") != 0) {
        // A picture has said so on standard output; the model and the module say it here.
        if (!asset_failure_printed())
            std::fprintf(stderr, "veskarra: cannot load %s\n", asset_failure());
        return 1;
    }

    SDL_Surface* surface = open_screen(screen_mode_flags(argc, argv));
    if (!surface)
        return fail_sdl("cannot open the 640x480 screen");
    if (const char* problem = display_problem()) {
        std::fprintf(stderr, "veskarra: %s\n", problem);
        SDL_Quit();
        return 1;
    }
    program_screen screen{surface, surface->format->Rmask};

    bind_sdl_host();
    open_music();
    if (const char* refused = start_music_and_scenes())
        std::fprintf(stderr, "veskarra: %s, playing silently\n", refused);

    frame_host host;
    host.prepare_screen = lock_screen;
    host.take_keys = take_keys;
    host.present = present;
    host.user = &screen;
    frame_loop_state state;
    while (frame_run(state, host)) {
    }
    SDL_Quit();
    end_by_stop_signal();
    return 0;
}
