// Full screen on X11 without a window manager: the window placed over the display.
#include "sdl/full_screen_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The classic SDL 1.2 ends at 1.2.15; the compatibility layer reports 1.2.50 and later.
constexpr int compatibility_layer_patch = 50;

// Whether a window manager that follows the desktop conventions runs: such a manager
// names its check window on the root window, as SDL2 looks for before it asks for full
// screen.
bool window_manager_runs(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &left, &data);
    if (data)
        XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
}

}   // namespace

void place_full_screen_window(int display_w, int display_h)
{
    if (display_w <= 0 || display_h <= 0 || SDL_Linked_Version()->patch < compatibility_layer_patch)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    if (info.info.x11.lock_func)
        info.info.x11.lock_func();
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!window_manager_runs(display) && XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) {
        // The window was created centred on its display: the display's corner is half the
        // display's size away from the window's centre.
        const int left = x + attributes.width / 2 - display_w / 2;
        const int top = y + attributes.height / 2 - display_h / 2;
        if (left != x || top != y || attributes.width != display_w ||
            attributes.height != display_h) {
            XMoveResizeWindow(display, window, left, top, unsigned(display_w), unsigned(display_h));
            XSync(display, False);
        }
    }
    if (info.info.x11.unlock_func)
        info.info.x11.unlock_func();
}

#else

// Without X11 there is nothing to place.
void place_full_screen_window(int, int) {}

#endif
