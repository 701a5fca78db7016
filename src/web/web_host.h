// The host seam bound to the web page (the emscripten build only). The page's Web Audio
// schedule is the clock: the time a sample is heard, in milliseconds from the moment the
// page schedules the demo's first buffer. The page asks for every device buffer itself
// (web_audio_fill) and hands each to Web Audio to be played at its slot in the schedule;
// while a buffer is filled, the clock reads the time that buffer will be heard, so the
// player's row stamps are the times the rows are actually heard. The page runs on one
// thread, so the audio lock has nothing to keep out.
#pragma once
#include <cstdint>

#include "audio/audio_format.h"

// Binds the seam to the page: clock, audio device, lock.
void bind_web_host();

extern "C" {
// Fills the next device buffer, heard from `heard_ms` on, and
// returns its device_buffer_frames stereo frames of 16-bit native words, or null while the device
// is not started or is closed.
int16_t* web_audio_fill(int32_t heard_ms);
}
