// The keys pressed on an SDL 1.2 screen, handed to the frame loop: the one piece of SDL
// code the program and the web page share (the page's canvas is emscripten's SDL 1.2
// screen, and its touch controls arrive as the same key events).
#pragma once
#include "demo/frame_loop.h"

// The frame loop's take_keys for an SDL screen: takes every pending event in arrival order
// and hands the key events to frame_key; everything else is dropped.
void take_screen_keys(frame_loop_state& state, void* unused);
