// Binds the host seam to SDL 1.2 (the demo binary only): SDL_GetTicks, SDL_LockAudio and
// SDL_UnlockAudio, the SDL audio device and SDL_SetTimer.
#pragma once

void bind_sdl_host();

// After bind_sdl_host: starts SDL's audio and opens the player on the device. Without a
// usable device the music clock would never move, so the player is opened on SDL's dummy
// driver instead, and the demo runs in sync, silently. Returns null, or SDL's reason why
// the device could not be used.
const char* open_music();
