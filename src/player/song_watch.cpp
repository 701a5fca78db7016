// The song-return watch and whether a position can still come.
// Owns: the table of the states noted since the watch started, what it has seen, and the
// driver operation it wraps.
#include "player/song_watch.h"

#include <cstring>
#include <vector>

#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/sound_driver.h"

namespace {

// One noted state: where its bytes lie in the table's `bytes`, and their hash's low half.
struct table_slot {
    uint32_t hash = 0;
    uint32_t at = 0;   // offset of the state's bytes + 1; 0: the slot is empty
};

// The states noted, each once. A state is a short run of bytes (its values as variable
// length numbers, see state_bytes), kept one after another in `bytes` behind a two-byte
// length; `slots` finds them by hash, open addressing with linear probing, a power of two
// in size and at most half full. A hash that matches is confirmed byte for byte, so two
// states that share a hash are never taken for one.
struct state_table {
    std::vector<uint8_t> bytes;
    std::vector<table_slot> slots;
    uint32_t count = 0;
};

struct watch_state {
    state_table seen;
    song_return found;
    void (*next_select_channel)(int) = nullptr;   // the operation wrapped; null: not watching
};

watch_state watch;

// Appends `value` in 7-bit groups, lowest first, the top bit of each byte set while more
// follow: most values of the state are small and take one byte.
void put_number(std::vector<uint8_t>& out, uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

// A signed value folded onto the unsigned ones, small magnitudes first: 0, -1, 1, -2, ...
void put_signed(std::vector<uint8_t>& out, int32_t value)
{
    put_number(out, uint64_t((uint32_t(value) << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u)));
}

// The sequencing state now (song_watch.h says what it holds and why), as bytes. The cells
// are named by their distance from the first pattern, counted in wrapping unsigned
// arithmetic (an empty row past the stored patterns lies elsewhere, and is named as well).
void state_bytes(std::vector<uint8_t>& out)
{
    out.clear();
    put_number(out, uint64_t(uintptr_t(player.row_ptr) - uintptr_t(player.patterns[0])));
    put_number(out, player.speed == 0 ? 1 : 0);
    put_signed(out, player.order);
    put_signed(out, int32_t(player.row));
    put_signed(out, player.break_row);
    for (int32_t c = 0; c < player.num_channels && c < max_channels; ++c) {
        put_signed(out, channels[c].ch_loop_row);
        put_signed(out, channels[c].ch_loop_count);
    }
}

uint32_t hash_of(const std::vector<uint8_t>& state)
{
    uint32_t h = 2166136261u;   // 32-bit FNV-1a
    for (uint8_t b : state)
        h = (h ^ b) * 16777619u;
    return h;
}

bool holds(const state_table& table, const table_slot& slot, const std::vector<uint8_t>& state)
{
    const uint8_t* at = &table.bytes[slot.at - 1];
    const size_t length = size_t(at[0]) | size_t(at[1]) << 8;
    return length == state.size() && std::memcmp(at + 2, state.data(), length) == 0;
}

// The slot that holds `state`, or the empty slot where it belongs.
table_slot& slot_for(state_table& table, uint32_t hash, const std::vector<uint8_t>& state)
{
    const size_t mask = table.slots.size() - 1;
    size_t k = hash & mask;
    while (table.slots[k].at != 0 &&
           !(table.slots[k].hash == hash && holds(table, table.slots[k], state)))
        k = (k + 1) & mask;
    return table.slots[k];
}

// Twice the slots, every noted state put back in its new place.
void grow(state_table& table)
{
    std::vector<table_slot> old(table.slots.empty() ? 512 : table.slots.size() * 2);
    old.swap(table.slots);
    const size_t mask = table.slots.size() - 1;
    for (const table_slot& s : old) {
        if (s.at == 0)
            continue;
        size_t k = s.hash & mask;
        while (table.slots[k].at != 0)
            k = (k + 1) & mask;
        table.slots[k] = s;
    }
}

// Notes `state`; false when it was noted before.
bool note_state(state_table& table, const std::vector<uint8_t>& state)
{
    if (size_t(table.count + 1) * 2 > table.slots.size())
        grow(table);
    const uint32_t hash = hash_of(state);
    table_slot& slot = slot_for(table, hash, state);
    if (slot.at != 0)
        return false;
    slot.hash = hash;
    slot.at = uint32_t(table.bytes.size() + 1);
    table.bytes.push_back(uint8_t(state.size()));
    table.bytes.push_back(uint8_t(state.size() >> 8));
    table.bytes.insert(table.bytes.end(), state.begin(), state.end());
    table.count += 1;
    return true;
}

// The replayer is about to run the current row's cells.
void note_cells_run()
{
    song_return& found = watch.found;
    if (found.returned || found.full)
        return;
    if (player.speed == 0) {
        found.frozen = true;
    } else {
        found.order = player.order;
        found.row = int32_t(player.row);
    }
    static std::vector<uint8_t> state;
    state_bytes(state);
    if (note_state(watch.seen, state)) {
        if (watch.seen.count < song_watch_capacity)
            return;
        found.full = true;
    } else {
        found.returned = true;
    }
    watch.seen = state_table{};   // nothing more is noted: the memory goes
}

// pt_tick selects channel 0 first on every tick that runs cells; on tick 0 it then runs
// them (a row's first tick, or any tick of a frozen song).
void select_channel_watching(int channel)
{
    if (channel == 0 && player.tick == 0)
        note_cells_run();
    watch.next_select_channel(channel);
}

}   // namespace

void song_watch_start()
{
    song_watch_stop();
    watch.next_select_channel = sound_driver.select_channel;
    sound_driver.select_channel = select_channel_watching;
}

void song_watch_stop()
{
    if (watch.next_select_channel)
        sound_driver.select_channel = watch.next_select_channel;
    watch = watch_state{};
}

void song_watch_reset_state() { song_watch_stop(); }

song_return song_returned() { return watch.found; }

bool position_reachable(int32_t position)
{
    return !watch.found.returned || position_stamped(position);
}
