// The driver SDL chose, by name, and the framebuffer's mode when it is the console's.
#include "sdl/display_check.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The framebuffer device SDL's console driver opens.
const char* framebuffer_device()
{
    const char* named = std::getenv("SDL_FBDEV");
    return named && *named ? named : "/dev/fb0";
}

}   // namespace

const char* display_problem()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return nullptr;
    char name[32] = "";
    if (SDL_VideoDriverName(name, sizeof name) && std::strcmp(name, "offscreen") != 0 &&
        std::strcmp(name, "dummy") != 0)
        return nullptr;
    static char problem[512];
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        std::snprintf(problem, sizeof problem, "cannot open the display %.200s", display);
        return problem;
    }
#ifdef SDL_VIDEO_DRIVER_FBCON
    // No X: the console's framebuffer was the way left, and its reason is the one to give.
    // SDL says why when the framebuffer opened but the console around it did not serve.
    const char* device = framebuffer_device();
    const int fd = open(device, O_RDWR);
    const char* reason = fd < 0 ? std::strerror(errno) : SDL_GetError();
    if (fd >= 0)
        close(fd);
    std::snprintf(problem, sizeof problem,
                  "no display: DISPLAY is not set, and the framebuffer %.100s cannot be used: "
                  "%.200s",
                  device, reason);
#else
    std::snprintf(problem, sizeof problem, "no display: DISPLAY is not set");
#endif
    return problem;
}

const char* framebuffer_problem()
{
    char name[32] = "";
    if (!SDL_VideoDriverName(name, sizeof name) || std::strcmp(name, "fbcon") != 0)
        return nullptr;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || !info->vfmt)
        return nullptr;
    return framebuffer_mode_problem(framebuffer_device(), info->current_w, info->current_h,
                                    info->vfmt->BitsPerPixel);
}

const char* framebuffer_mode_problem(const char* device, int width, int height, int bits)
{
    if (bits == 32 && width >= 640 && height >= 480)
        return nullptr;
    static char problem[256];
    std::snprintf(problem, sizeof problem,
                  "the framebuffer %.100s is %dx%d at %d bits a pixel; the demo needs 640x480 or "
                  "more at 32",
                  device, width, height, bits);
    return problem;
}
