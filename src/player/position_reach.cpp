// The watch over play's sequencing states, and whether a position can still come.
// Owns: the states noted since the watch started, where play came back, and the driver
// operation it wraps.
#include "player/position_reach.h"

#include <set>
#include <utility>
#include <vector>

#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/sound_driver.h"

namespace {

// The sequencing state at a point where the replayer runs a row's cells: the cells, then
// frozen (speed 0), order, row, break row, and each channel's loop row and loop count.
using sequencing_state = std::pair<const uint8_t*, std::vector<int32_t>>;

struct reach_state {
    std::set<sequencing_state> seen;   // every state noted until play came back
    song_return found;
    int32_t reached_order = -1;   // the row the last row step reached: a frozen song's row
    int32_t reached_row = -1;
    void (*next_select_channel)(int) = nullptr;   // the operation wrapped; null: not watching
};

reach_state reach;

sequencing_state state_now()
{
    std::vector<int32_t> values = {player.speed == 0, player.order, int32_t(player.row),
                                   player.break_row};
    for (int32_t c = 0; c < player.num_channels && c < max_channels; ++c) {
        values.push_back(channels[c].ch_loop_row);
        values.push_back(channels[c].ch_loop_count);
    }
    return {player.row_ptr, std::move(values)};
}

// The replayer is about to run the current row's cells.
void note_cells_run()
{
    const bool frozen = player.speed == 0;
    if (!frozen) {
        reach.reached_order = player.order;
        reach.reached_row = int32_t(player.row);
    }
    if (reach.found.returned || reach.seen.insert(state_now()).second)
        return;
    reach.found.returned = true;
    reach.found.frozen = frozen;
    reach.found.order = reach.reached_order;
    reach.found.row = reach.reached_row;
    reach.seen.clear();   // nothing new can come
}

// pt_tick selects channel 0 first on every tick that runs cells; on tick 0 it then runs
// them (a row's first tick, or any tick of a frozen song).
void select_channel_watching(int channel)
{
    if (channel == 0 && player.tick == 0)
        note_cells_run();
    reach.next_select_channel(channel);
}

}   // namespace

void position_reach_start()
{
    position_reach_stop();
    reach.next_select_channel = sound_driver.select_channel;
    sound_driver.select_channel = select_channel_watching;
}

void position_reach_stop()
{
    if (reach.next_select_channel)
        sound_driver.select_channel = reach.next_select_channel;
    reach = reach_state{};
}

void position_reach_reset_state() { position_reach_stop(); }

song_return song_returned() { return reach.found; }

bool position_reachable(int32_t position)
{
    return !reach.found.returned || position_stamped(position);
}
