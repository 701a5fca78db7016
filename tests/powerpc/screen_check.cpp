// Opens the screen as the demo does and shows a work frame of known colours on it the way
// the frame loop does, then reads every screen pixel back through the screen's own pixel
// format: each must show the colour drawn, whatever masks the driver chose. The same frame
// is also shown on a surface of the byte-reversed layout, the one the swap exists for.
// Prints the masks seen and whether the words were kept or reversed; status 1 on a wrong
// colour. Run with SDL_VIDEODRIVER=dummy.
#include <SDL.h>
#include <cstdio>
#include <cstring>

#include "demo/demo_data.h"
#include "gfx/frame.h"
#include "sdl/program_screen.h"

namespace {

// Red, green and blue all differ from one another and change with x and y.
uint32_t drawn(int x, int y)
{
    const uint32_t r = (x * 7 + y) & 0xFF, g = (y * 5 + x * 3 + 64) & 0xFF,
                   b = (x + y * 11 + 128) & 0xFF;
    return 0x80000000u | r << 16 | g << 8 | b;
}

// Shows the test frame on `surface` (locked first, as in the frame loop) and checks it.
bool check(const char* name, SDL_Surface* surface)
{
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x)
            work_frame[y * frame_width + x] = drawn(x, y);
    const SDL_PixelFormat* format = surface->format;
    if (SDL_LockSurface(surface) < 0)
        return false;
    show_work_frame(surface, format->Rmask);
    SDL_LockSurface(surface);
    int wrong = 0, kept = 0, reversed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t word;
            std::memcpy(&word, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4,
                        4);
            const uint32_t want = drawn(x / 2, y / 2);
            kept += word == want;
            reversed += word == __builtin_bswap32(want);
            Uint8 r, g, b;
            SDL_GetRGB(word, surface->format, &r, &g, &b);
            if (r != (want >> 16 & 0xFF) || g != (want >> 8 & 0xFF) || b != (want & 0xFF)) {
                if (wrong++ == 0)
                    std::printf("%s: pixel (%d, %d) shows %02x%02x%02x, drawn %06x\n", name, x, y,
                                r, g, b, want & 0xFFFFFF);
            }
        }
    SDL_UnlockSurface(surface);
    std::printf("%s: %dx%d, %d bits, pitch %d, Rmask 0x%08x Gmask 0x%08x Bmask 0x%08x: "
                "words %s; %d of 307200 pixels show the colour drawn\n",
                name, surface->w, surface->h, format->BitsPerPixel, surface->pitch,
                unsigned(format->Rmask), unsigned(format->Gmask), unsigned(format->Bmask),
                kept == 640 * 480       ? "kept"
                : reversed == 640 * 480 ? "byte-reversed"
                                        : "changed",
                640 * 480 - wrong);
    return wrong == 0;
}

}   // namespace

int main()
{
    SDL_Surface* screen = open_screen(0);
    if (!screen) {
        std::printf("cannot open the screen: %s\n", SDL_GetError());
        return 1;
    }
    char driver[32] = "?";
    SDL_VideoDriverName(driver, sizeof driver);
    std::printf("video driver: %s\n", driver);
    bool ok = check("screen", screen);
    SDL_Surface* reversed =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x0000FF00u, 0x00FF0000u, 0xFF000000u, 0);
    ok = reversed && check("byte-reversed surface", reversed) && ok;
    SDL_Quit();
    return ok ? 0 : 1;
}
