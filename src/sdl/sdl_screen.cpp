// The demo's SDL 1.2 screen and the presentation of each frame on it.
#include "sdl/sdl_screen.h"

#include <cstdlib>

#include "demo/demo_data.h"
#include "gfx/presentation.h"

static_assert(SDLK_ESCAPE == key_escape && SDLK_SPACE == key_space,
              "the frame loop's key symbols are SDL's");

SDL_Surface* open_demo_mode(uint32_t init_flags, uint32_t video_flags)
{
    if (SDL_Init(init_flags) < 0)
        return nullptr;
    return SDL_SetVideoMode(640, 480, 32, video_flags);
}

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
    SDL_Surface* screen = open_demo_mode(SDL_INIT_TIMER | SDL_INIT_VIDEO, flags);
    if (!screen)
        return nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Veskarra", nullptr);
    return screen;
}

void flip_work_frame(SDL_Surface* screen)
{
    scale_2x(work_frame, static_cast<uint8_t*>(screen->pixels), screen->pitch);
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}

void show_work_frame(SDL_Surface* screen, uint32_t rmask)
{
    swap_pixel_bytes(work_frame, rmask);
    flip_work_frame(screen);
}

void take_screen_keys(frame_loop_state& state, void*)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            frame_key(state, event.type == SDL_KEYDOWN, int32_t(event.key.keysym.sym));
    }
}
