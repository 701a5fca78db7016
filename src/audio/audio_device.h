// The audio device back-end, the player's one output back-end: opens the host's audio
// device with the player's callback and fills the device operations of sound_driver, then
// registers the mixer. It makes no SDL call itself: it asks through the host seam
// (sys/host.h), whose SDL binding in src/sdl opens SDL 1.2's device in the program, while
// the page and the virtual run bind the same seam to their own devices. Its texts, "SDL
// audio" and "SDL audio error", name the device the program asks for.
// Failure is a 0 result with "SDL audio error" in driver_error. Rates below 44100 are
// refused: the device is then asked for nothing and the table stays as it was.
#pragma once
#include <cstdint>

// The device's sample format, in SDL 1.2's codes: signed 16-bit words in the machine's own
// byte order, the words the mixer writes. Most significant byte first (0x9010) on a
// big-endian host, least significant first (0x8010) on a little-endian one.
constexpr uint16_t audio_s16_lsb = 0x8010;
constexpr uint16_t audio_s16_msb = 0x9010;
constexpr uint16_t device_sample_format()
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return audio_s16_msb;
#else
    return audio_s16_lsb;
#endif
}

#include "sys/host.h"

// Opens the device (sdl_audio_open) and fills the driver table: 1 when both are done, 0
// when the device could not be opened.
int sdl_audio_register(int rate, int frames, host_audio_callback callback);
// Opens the device paused, in the mixer's sample format, `callback` called for every
// buffer; 1 when it is open, with the granted buffer length in device_frames.
int sdl_audio_open(int rate, int frames, host_audio_callback callback);
extern int device_frames;       // frames a buffer, as the device granted; 0 until it is open
void sdl_audio_reset_state();   // device_frames back to 0
