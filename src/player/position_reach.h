// Whether the music position can still come to a position, judged from the very stamps
// that move it (position_clock.h) and from where play goes. Play is deterministic: from
// each point at which the replayer runs a row's cells (a row's first tick, and every tick
// of a song F00 froze), all that follows depends only on the sequencing state there: the
// cells it runs, the order entry and row, the pending break row, whether F00 froze the
// song, and every channel's pattern loop (loop row and count). Once play comes to such a
// point in a state it was in before, it only goes round what it has played since, and
// stamps no row that is not stamped already: the position can then never pass the last
// row stamped. Until then, every position may still come.
// Watching notes every state, so it allocates: it is for tools and tests, never the
// program's audio thread.
#pragma once
#include <cstdint>

// Where play came back to a state it had been in.
struct song_return {
    bool returned = false;   // play has come back: nothing new is stamped from here on
    bool frozen = false;     // F00 froze the song on order, row
    int32_t order = -1;      // the row play came back to (or the frozen row)
    int32_t row = -1;
};

// Starts watching play: wraps the driver table's select_channel, through which the
// replayer starts every row's cells. Call once the player is open, before the ticks to be
// watched; position_reach_stop puts the table back and forgets what was noted.
void position_reach_start();
void position_reach_stop();
// Start values: not watching (the driver table put back if it was wrapped).
void position_reach_reset_state();
song_return song_returned();
// Whether the music position can still come to `position` (order * 100 + row; row 64
// stands for row 0 of the next order entry, so position_reachable(p + 1) tells whether it
// can pass p): its row is stamped already, or play has not come back yet.
bool position_reachable(int32_t position);
