// The demo's frame on an SDL 1.2 screen, shared by the program and the web page (whose
// canvas is emscripten's SDL 1.2 screen): the 640x480 32-bit mode, the present step that
// doubles the finished work frame onto the screen, and the keys pressed on it handed to
// the frame loop.
#pragma once
#include <SDL.h>
#include <cstdint>

#include "demo/frame_loop.h"

// Sets the 640x480 32-bit mode with `flags`, SDL's video already started. Null when the
// mode cannot be set (SDL_GetError says why).
SDL_Surface* set_demo_mode(uint32_t flags);

// The present step: with `screen` locked and work_frame already in the screen's byte
// order, doubles work_frame onto the screen, unlocks and flips.
void flip_work_frame(SDL_Surface* screen);

// The frame loop's take_keys for an SDL screen: takes every pending event in arrival order
// and hands the key events to frame_key; everything else is dropped.
void take_screen_keys(frame_loop_state& state, void* unused);
