// The song-return watch: whether play has come back to where it has been, so that from
// there on it only repeats what it has played. The tools' one judge of a song's end:
// module mode and --info end there, and the capture's demo mode stops there when the music
// position can no longer reach what a run waits for.
//
// Play is deterministic. From each point at which the replayer runs a row's cells (a row's
// first tick, and every tick of a song F00 froze) all that follows depends only on the
// sequencing state there:
//   - the cells it runs (the row's place in memory),
//   - whether F00 froze the song (speed 0),
//   - the order entry and the row, and the pending break row,
//   - every channel's pattern loop: its loop row and its loop count, the loop row also
//     while no loop runs, since the next E6x with a count goes back to it.
// Speed, tempo and pattern delays change how long rows last, never where play goes. Once
// play reaches a point in a state it was in before, it only goes round what it has played
// since, and stamps no row that is not stamped already.
//
// Nested pattern loops can put more states before the first repeat than any render can
// wait for, so the watch follows a song for an hour of music at most: it notes each state
// once, in a table that grows as they come (a few tens of bytes a state), up to
// song_watch_capacity states, as many as an hour of music can bring at the fastest tempo.
// A song that has not come back by then is not followed further: the table is freed and
// the watch says so (`full`). The table allocates: the watch is for tools and tests, never
// the program's audio thread.
#pragma once
#include <cstdint>

#include "audio/audio_format.h"

// The longest stretch of music the tools follow a song for: an hour.
constexpr uint64_t song_watch_limit_frames = 3600ull * output_rate;
// The shortest tick: at tempo 255, the fastest an F command sets, output_rate * 2.5 / 255.
constexpr uint64_t shortest_tick_frames = uint64_t{output_rate} * 125 / (255 * 50);
// A row's cells run at most once a tick: the states an hour can bring, and a second more.
constexpr uint32_t song_watch_capacity =
    uint32_t((song_watch_limit_frames + output_rate) / shortest_tick_frames);

// What the watch has seen.
struct song_return {
    bool returned = false;   // play came back to a state it was in: it repeats from here on
    bool frozen = false;     // F00 froze the song (on order, row)
    bool full = false;       // the states of the hour were noted with no return: not followed
    // The row the last row step reached: where play came back once it has, the frozen row
    // once F00 froze it.
    int32_t order = -1;
    int32_t row = -1;
};

// Starts watching play: wraps the driver table's select_channel, through which the
// replayer starts every row's cells. Call once the player is open, before the ticks to be
// watched; song_watch_stop puts the table back and forgets what was noted.
void song_watch_start();
void song_watch_stop();
// Start values: not watching (the driver table put back if it was wrapped).
void song_watch_reset_state();
song_return song_returned();
// Whether the music position can still come to `position` (order * 100 + row; row 64
// stands for row 0 of the next order entry, so position_reachable(p + 1) tells whether it
// can pass p): its row is stamped already, or play has not come back yet (nor been
// followed for the whole hour, after which the watch can no longer tell).
bool position_reachable(int32_t position);
