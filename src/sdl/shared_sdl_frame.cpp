// The demo's frame on an SDL 1.2 screen, shared by the program and the page: the mode,
// the present step and the keys.
#include "sdl/shared_sdl_frame.h"

#include "demo/demo_data.h"
#include "gfx/presentation.h"

static_assert(SDLK_ESCAPE == key_escape && SDLK_SPACE == key_space,
              "the frame loop's key symbols are SDL's");

SDL_Surface* set_demo_mode(uint32_t flags) { return SDL_SetVideoMode(640, 480, 32, flags); }

void flip_work_frame(SDL_Surface* screen)
{
    scale_2x(work_frame, static_cast<uint8_t*>(screen->pixels), screen->pitch);
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}

void take_screen_keys(frame_loop_state& state, void*)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            frame_key(state, event.type == SDL_KEYDOWN, int32_t(event.key.keysym.sym));
    }
}
