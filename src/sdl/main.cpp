// The demo's entry: start-up (assets, screen, music, scene buffers) and the frame loop.
#include <SDL.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "demo/assets.h"
#include "demo/frame_loop.h"
#include "demo/startup.h"
#include "sdl/display_check.h"
#include "sdl/program_screen.h"
#include "sdl/screen_keys.h"
#include "sdl/screen_mode.h"
#include "sdl/sdl_host.h"
#include "sdl/stop_signals.h"

namespace {

int fail_sdl(const char* what)
{
    std::fprintf(stderr, "veskarra: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

// Whether standard output and standard error are one file, as on a terminal.
bool one_output()
{
    struct stat out = {}, err = {};
    return fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

// The path and the reason of a failed load, on standard error. A picture has said so on
// standard output already, in its one message without a line end; where both outputs are
// one (a terminal), this line starts on a line of its own.
void tell_load_failure()
{
    if (asset_failure_printed() && one_output())
        std::fputc('\n', stderr);
    std::fprintf(stderr, "veskarra: cannot load %s\n", asset_failure());
}

// The screen and the red mask recorded at start-up, for the frame loop's two screen steps.
struct screen_state {
    SDL_Surface* surface;
    uint32_t rmask;
};

// Locked from before the scene until the doubled frame is on it; the result is not
// examined.
void lock_screen(void* screen) { SDL_LockSurface(static_cast<screen_state*>(screen)->surface); }

// The keys pressed on the screen; a stop signal is taken as Escape, so that SIGINT and
// SIGTERM end the demo after this frame.
void take_keys_and_stop_signal(frame_loop_state& state, void* unused)
{
    take_screen_keys(state, unused);
    if (stop_signal())
        frame_key(state, true, key_escape);
}

void convert_and_flip(void* screen)
{
    const screen_state& s = *static_cast<screen_state*>(screen);
    show_work_frame(s.surface, s.rmask);
}

}   // namespace

int main(int argc, char** argv)
{
    // A message written to a closed pipe is lost, and never ends the demo.
    std::signal(SIGPIPE, SIG_IGN);
    catch_stop_signals();
    if (load_assets("data") != 0) {
        tell_load_failure();
        return 1;
    }

    SDL_Surface* surface = open_screen(screen_mode_flags(argc, argv));
    // SDL 2 falls back to its off-screen driver when the display cannot be opened; the
    // classic SDL 1.2 has none, so there the video does not start at all. Either way the
    // display is what the user hears about.
    const char* problem = (surface || !SDL_WasInit(SDL_INIT_VIDEO)) ? display_problem() : nullptr;
    if (problem) {
        std::fprintf(stderr, "veskarra: %s\n", problem);
        SDL_Quit();
        return 1;
    }
    if (!surface)
        return fail_sdl("cannot open the 640x480 screen");
    screen_state screen{surface, surface->format->Rmask};

    bind_sdl_host();
    if (const char* reason = open_music())
        std::fprintf(stderr, "veskarra: no audio device (%s), playing silently\n", reason);
    if (const char* refused = start_music_and_scenes())
        std::fprintf(stderr, "veskarra: %s, playing silently\n", refused);

    frame_hooks hooks;
    hooks.prepare_screen = lock_screen;
    hooks.take_keys = take_keys_and_stop_signal;
    hooks.present = convert_and_flip;
    hooks.user = &screen;
    frame_loop_state state;
    stop_after_frame();
    while (frame_run(state, hooks)) {
    }
    SDL_Quit();
    end_by_stop_signal();
    return 0;
}
