// Binds the host seam to SDL 1.2 (the demo binary only).
#pragma once
#include <SDL.h>

#include "host/host.h"

void bind_sdl_host();

// The device format the demo asks SDL for: `rate` frames a second, stereo, signed 16-bit
// words in the machine's own byte order (the mixer's), `frames` frames a buffer.
SDL_AudioSpec desired_audio_spec(int rate, int frames, host_audio_callback callback);
