// The demo's SDL 1.2 screen, for the program and for the web page (whose canvas is
// emscripten's SDL 1.2 screen): the 640x480 32-bit mode, each finished work frame shown on
// it doubled 2x2, and the keys pressed on it handed to the frame loop.
#pragma once
#include <SDL.h>
#include <cstdint>

#include "demo/frame_loop.h"

// Starts SDL with `init_flags` and sets the 640x480 32-bit mode with `video_flags`. Null
// when SDL cannot start or the mode cannot be set (SDL_GetError says why).
SDL_Surface* open_demo_mode(uint32_t init_flags, uint32_t video_flags);

// The program's screen: SDL's timer and video, the mode with `flags` (full screen or not),
// caption "Veskarra", cursor hidden. Null as open_demo_mode.
SDL_Surface* open_screen(uint32_t flags);

// The present step: with `screen` locked and work_frame already in the screen's byte
// order, doubles work_frame onto the screen, unlocks and flips.
void flip_work_frame(SDL_Surface* screen);

// The program's present step: with the screen locked, converts work_frame by the red mask
// recorded at start-up (swap_pixel_bytes), then flip_work_frame.
void show_work_frame(SDL_Surface* screen, uint32_t rmask);

// The frame loop's take_keys for an SDL screen: takes every pending event in arrival order
// and hands the key events to frame_key; everything else is dropped.
void take_screen_keys(frame_loop_state& state, void* unused);
