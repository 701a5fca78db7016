// The keys pressed on an SDL 1.2 screen, for the program and the page alike.
#include "sdl/screen_keys.h"

#include <SDL.h>

static_assert(SDLK_ESCAPE == key_escape && SDLK_SPACE == key_space,
              "the frame loop's key symbols are SDL's");

void take_screen_keys(frame_loop_state& state, void*)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            frame_key(state, event.type == SDL_KEYDOWN, int32_t(event.key.keysym.sym));
    }
}
