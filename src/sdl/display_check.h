// Whether the screen SDL opened can be seen. Without a display (no DISPLAY, or one that
// cannot be opened) SDL 2 falls back to its off-screen driver without a word, and the demo
// would play unseen and end as if it had been shown.
#pragma once

// After SDL's video was asked to start: null when its video driver shows a picture, or is
// the one SDL_VIDEODRIVER names (the tests' dummy driver is honoured); else (no driver, or
// only an off-screen one) one line naming the problem.
const char* display_problem();
