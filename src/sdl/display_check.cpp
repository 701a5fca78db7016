// The driver SDL chose, by name.
#include "sdl/display_check.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* display_problem()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return nullptr;
    char name[32] = "";
    if (SDL_VideoDriverName(name, sizeof name) && std::strcmp(name, "offscreen") != 0 &&
        std::strcmp(name, "dummy") != 0)
        return nullptr;
    static char problem[256];
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        std::snprintf(problem, sizeof problem, "cannot open the display %.200s", display);
    else
        std::snprintf(problem, sizeof problem, "no display: DISPLAY is not set");
    return problem;
}
