// The program's SDL 1.2 screen and the presentation of each frame on it.
#include "sdl/program_screen.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "demo/demo_data.h"
#include "gfx/presentation.h"
#include "sdl/display_check.h"
#include "sdl/full_screen_window.h"

namespace {

// SDL 1.2 on SDL 2 (patch levels from 50 on) may try Wayland; the classic SDL 1.2 never
// does, so its program neither loads nor names libwayland.
#if SDL_PATCHLEVEL >= 50
// While SDL looks for a display it tries Wayland, and libwayland, finding no compositor,
// prints its own error line ("XDG_RUNTIME_DIR is invalid or not set") on standard error,
// through a log handler that a program may replace. Without a display the demo says so in
// its one line (display_check.h), so while SDL's video starts that handler drops the
// lines; afterwards libwayland's lines are printed as it prints them. Nothing is done
// where libwayland is not installed.
using wayland_log_handler = void (*)(const char* format, va_list arguments);
using wayland_set_log_handler = void (*)(wayland_log_handler handler);

void drop_wayland_message(const char*, va_list) {}
void print_wayland_message(const char* format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
}

void set_wayland_log_handler(void* library, wayland_log_handler handler)
{
    if (!library)
        return;
    if (auto set =
            reinterpret_cast<wayland_set_log_handler>(dlsym(library, "wl_log_set_handler_client")))
        set(handler);
}

// Starts SDL's video with libwayland's messages dropped.
int start_video_quietly()
{
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    set_wayland_log_handler(wayland, drop_wayland_message);
    const int started = SDL_Init(SDL_INIT_VIDEO);
    set_wayland_log_handler(wayland, print_wayland_message);
    if (wayland)
        dlclose(wayland);
    return started;
}
#else
int start_video_quietly() { return SDL_Init(SDL_INIT_VIDEO); }
#endif

}   // namespace

SDL_Surface* open_screen(uint32_t flags)
{
    // The picture is drawn in software and only copied to the screen: SDL's software
    // renderer does that without loading a GL driver, which would take several times the
    // demo's own memory. A choice made in the environment is kept.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // A full screen larger than 640x480 is filled by scaling the screen up; each pixel is
    // drawn as a sharp block, as on a screen of the demo's own size, never smoothed.
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    // On the text console (the classic SDL 1.2's framebuffer driver) the demo needs no
    // mouse, and keeps the framebuffer in the mode it is in: a larger one shows the screen
    // in the middle, and one that cannot show it is refused (framebuffer_problem) rather
    // than switched.
    setenv("SDL_NOMOUSE", "1", 0);
    setenv("SDL_FB_BROKEN_MODES", "1", 0);
    // Audio and the timer are started on their own (sdl_host.cpp), so that a missing sound
    // device does not keep the demo from starting.
    if (start_video_quietly() < 0)
        return nullptr;
    if (const char* problem = framebuffer_problem()) {
        SDL_SetError("%s", problem);
        return nullptr;
    }
    // The display's size before the mode is set: afterwards SDL reports the screen's.
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    const int display_w = display ? display->current_w : 0;
    const int display_h = display ? display->current_h : 0;
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 32, flags);
    if (!screen)
        return nullptr;
    if (flags & SDL_FULLSCREEN)
        place_full_screen_window(display_w, display_h);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Veskarra", nullptr);
    return screen;
}

void show_work_frame(SDL_Surface* screen, uint32_t rmask)
{
    swap_pixel_bytes(work_frame, rmask);
    scale_2x(work_frame, static_cast<uint8_t*>(screen->pixels), screen->pitch);
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}
