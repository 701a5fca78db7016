// The program's SDL 1.2 screen and the presentation of each frame on it.
#include "sdl/sdl_screen.h"

#include <cstdlib>

#include "demo/demo_data.h"
#include "gfx/presentation.h"
#include "sdl/full_screen_window.h"
#include "sdl/sdl_frame.h"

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
    // Audio is started on its own (main's open_music), so that a missing sound device
    // does not keep the demo from starting.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
        return nullptr;
    // The display's size before the mode is set: afterwards SDL reports the screen's.
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    const int display_w = display ? display->current_w : 0;
    const int display_h = display ? display->current_h : 0;
    SDL_Surface* screen = set_demo_mode(flags);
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
    flip_work_frame(screen);
}
