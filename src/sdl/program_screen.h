// The program's SDL 1.2 screen: opened once at start-up in the 640x480 32-bit mode, and each
// finished work frame shown on it in the screen's byte order, doubled 2x2, then flipped.
#pragma once
#include <SDL.h>
#include <cstdint>

// Starts SDL's video and opens the 640x480 32-bit screen with `flags` (full
// screen or not), caption "Veskarra", cursor hidden. Null when SDL cannot start or the mode
// cannot be set (SDL_GetError says why).
SDL_Surface* open_screen(uint32_t flags);

// The present step, with the screen locked: converts work_frame by the red mask recorded at
// start-up, doubles it onto the screen, unlocks and flips.
void show_work_frame(SDL_Surface* screen, uint32_t rmask);
