// Whether the screen SDL opened can be seen. Without a display (no DISPLAY, or one that
// cannot be opened) SDL 2 falls back to its off-screen driver without a word, and the demo
// would play unseen and end as if it had been shown. On the text console (the framebuffer
// driver of the classic SDL 1.2), the framebuffer is shown in the mode it is in, and it
// must hold the 640x480 screen at 32 bits a pixel.
#pragma once

// After SDL's video was asked to start: null when its video driver shows a picture, or is
// the one SDL_VIDEODRIVER names (the tests' dummy driver is honoured); else (no driver, or
// only an off-screen one) one line naming the problem. Without DISPLAY, where SDL has a
// framebuffer driver, the line also says why the framebuffer could not be used.
const char* display_problem();

// After SDL's video started, before the mode is set: null unless SDL runs on the text
// console's framebuffer and that cannot show the screen (framebuffer_mode_problem); then
// one line saying why.
const char* framebuffer_problem();

// The framebuffer `device` in the mode width x height at `bits` a pixel: null when it holds
// the 640x480 screen at 32 bits a pixel (a larger mode shows it in the middle), else one
// line naming the mode and what the demo needs.
const char* framebuffer_mode_problem(const char* device, int width, int height, int bits);
