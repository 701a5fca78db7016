// Full screen where nothing else makes it: on X11 without a window manager.
#pragma once

// Called after a full-screen SDL_SetVideoMode with the display's size as SDL reported it
// before. SDL 1.2's compatibility layer on SDL2 asks the window manager to make its window
// cover the display and then draws as if it did; with no window manager the window keeps
// the 640x480 size and the centred place it was created with, and only a corner of the
// scaled picture shows. There, and only there, the window is moved and sized to cover
// the display itself. A window manager's own full screen, another video driver and the
// classic SDL 1.2 (which covers the display itself) are left alone.
void place_full_screen_window(int display_w, int display_h);
