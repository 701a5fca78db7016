// Player control and tick scheduling: opening the output, loading and starting the module,
// and audio_fill, the device callback that alternates replayer ticks with mixer stretches
// and stamps the rows with the time they will be heard.
// Return values: the player's calls keep the classic codes, 1 for success and 0 for
// failure; the others return nothing or the value they compute.
#pragma once
#include <cstdint>

// Opens the output device through the audio back-end (the player is in device mode from
// here on, even when this fails) and sets it up for the mixer. 1 when the device is open,
// 0 when it could not be (driver_error says so).
int player_open(int rate, int frames);
// Parses the module in place (pt_takemod) and resets the replayer. 1 when the module was
// taken, 0 when it was refused (pt_error says why); the replayer then never ticks.
int player_load(uint8_t* module, uint32_t image_size, uint32_t buffer_size);
// Starts the device (device mode), or the timer at `ticks_per_second` (timer mode).
void player_start(int ticks_per_second);
// The device callback: adds `len` bytes of music into `stream` (null: the music only moves).
void audio_fill(void* userdata, uint8_t* stream, int len);
// The frames audio_fill renders between two replayer ticks at `tempo`; at least 1.
int32_t tick_frames(int32_t tempo);
// The timer's callback in timer mode: one replayer tick; returns `interval`, the timer's
// next interval.
uint32_t timer_tick(uint32_t interval);
void player_close();
void player_control_reset_state();
