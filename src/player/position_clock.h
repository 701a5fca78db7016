// The position clock: audio_fill stamps every row with the time it will be heard; the
// frame loop turns the stamps into the music position, order * 100 + row.
#pragma once
#include <cstdint>

constexpr int32_t row_not_stamped = 9999999;

// The clock keeps a time for every row of orders 0 .. 128; a position names row
// p % 100 of order p / 100, and its entry in the row table is order * 64 + row.
constexpr int32_t last_clock_position = 128 * 100 + 63;
constexpr int32_t position_row_index(int32_t position) { return position - (position / 100) * 36; }
constexpr int32_t row_index_position(int32_t index) { return (index / 64) * 100 + index % 64; }

void reset_row_times();
void record_row_time(int32_t order, int32_t row, int32_t time);
int32_t update_music_position();   // main thread, once per frame, under the audio lock
int32_t music_position();          // the value of the last update
int32_t row_time(int32_t position);
// Whether the row of `position` has a stamp. Row 64 of a position stands for row 0 of the
// next order entry, so stamped(p + 1) tells whether the music position can pass p.
bool position_stamped(int32_t position);
// The position of the last row stamped, where the music position goes once the clock
// passes every stamp; 0 while nothing is stamped.
int32_t last_stamped_position();
void position_clock_reset_state();   // start values, music position -1 included
