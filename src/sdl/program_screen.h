// The program's SDL 1.2 screen: opened once at start-up, and each finished work frame shown
// on it in the screen's byte order, doubled 2x2 (the present step of shared_sdl_frame.h).
#pragma once
#include <SDL.h>
#include <cstdint>

// Starts SDL's video and opens the 640x480 32-bit screen with `flags` (full
// screen or not), caption "Veskarra", cursor hidden. Null when SDL cannot start or the mode
// cannot be set (SDL_GetError says why).
SDL_Surface* open_screen(uint32_t flags);

// With the screen locked: converts work_frame by the red mask recorded at start-up, then
// flip_work_frame.
void show_work_frame(SDL_Surface* screen, uint32_t rmask);
