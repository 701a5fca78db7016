// Prints the pointer's current cursor image as X shows it: "WIDTHxHEIGHT N", N being the
// number of pixels that are not fully transparent (0 for a hidden cursor). Status 1 when
// there is no display or no XFIXES extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base))
        return 1;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image)
        return 1;
    long seen = 0;
    for (long k = 0; k < long(image->width) * image->height; ++k)
        if ((image->pixels[k] >> 24) & 0xFF)
            ++seen;
    std::printf("%dx%d %ld\n", image->width, image->height, seen);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
