// Binds the host seam to SDL 1.2 (the demo binary only): SDL_GetTicks, SDL_LockAudio and
// SDL_UnlockAudio, the SDL audio device and SDL_SetTimer.
#pragma once

void bind_sdl_host();
