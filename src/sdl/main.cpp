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

static_assert(SDLK_ESCAPE == key_escape && SDLK_SPACE == key_space,
              "the frame loop's key symbols are SDL's");

// Takes every pending event in arrival order and hands the key events to the frame loop,
// which acts on Space and Escape only; everything else is dropped. SIGINT and SIGTERM end
// the demo after this frame, as Escape does.
void handle_events(frame_loop_state& state)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            frame_key(state, event.type == SDL_KEYDOWN, int32_t(event.key.keysym.sym));
    }
    if (stop_signal())
        frame_key(state, true, key_escape);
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

    SDL_Surface* screen = open_screen(screen_mode_flags(argc, argv));
    if (!screen)
        return fail_sdl("cannot open the 640x480 screen");
    if (const char* problem = display_problem()) {
        std::fprintf(stderr, "veskarra: %s\n", problem);
        SDL_Quit();
        return 1;
    }
    const uint32_t rmask = screen->format->Rmask;

    bind_sdl_host();
    open_music();
    if (const char* refused = start_music_and_scenes())
        std::fprintf(stderr, "veskarra: %s, playing silently\n", refused);

    frame_loop_state state;
    for (;;) {
        frame_begin(state);
        // Locked from before the scene until the doubled frame is on it; the result is
        // not examined.
        SDL_LockSurface(screen);
        frame_scene(state);
        frame_fast_forward(state);
        handle_events(state);
        frame_finish(state);
        show_work_frame(screen, rmask);
        if (state.quit_after_frame)
            break;
    }
    SDL_Quit();
    end_by_stop_signal();
    return 0;
}
