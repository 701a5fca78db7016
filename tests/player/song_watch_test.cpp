// Tests of the song-return watch (song_watch.h) on small songs played through audio_fill
// on the virtual host: where play comes back, the last row stamped by then, and which
// positions can still come. Play comes back only once its whole sequencing state repeats,
// so a song that goes further on a later pass, or a frozen row whose later ticks stamp
// further rows, is followed to where its stamps really end.
#include "player/song_watch.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_device.h"
#include "demo/reset.h"
#include "module_builder.h"
#include "player/module_loader.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/sound_driver.h"
#include "sys/virtual_host.h"

namespace {

struct command_cell {
    int pattern, row, channel, command, parameter;
};

struct reach_case {
    const char* name;
    std::vector<int> orders;   // the pattern of each order entry
    int song_length, restart;
    std::vector<command_cell> commands;
    bool frozen;
    int32_t order, row;     // where play comes back (the frozen row)
    int32_t last_stamped;   // the position it stays at or below
};

class song_watch_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        music_reset_state();
        sdl_audio_reset_state();
        module_loader_reset_state();
    }
    void TearDown() override
    {
        song_watch_stop();
        host_use_virtual();
    }
};

TEST_F(song_watch_test, play_comes_back_only_when_its_whole_state_repeats)
{
    const reach_case cases[] = {
        {"the song through, back to the start", {0, 1}, 2, 0, {}, false, 0, 0, 163},
        // The jump runs on the row's first tick, before its stamp: the row stays unstamped.
        {"B00 on the last row", {0, 1}, 2, 0, {{1, 63, 0, 0xB, 0x00}}, false, 0, 0, 162},
        {"B01 on the last row, back to its own entry",
         {0, 1},
         2,
         0,
         {{1, 63, 0, 0xB, 0x01}},
         false,
         1,
         0,
         162},
        // Row 99 lies past the rows the clock keeps: nothing of it is stamped.
        {"D99 on the last row", {0, 1, 2}, 3, 0, {{1, 63, 2, 0xD, 0x99}}, false, 0, 0, 163},
        {"B03 early: every row up to the jump's is stamped",
         {0, 1, 2, 3},
         4,
         0,
         {{0, 10, 1, 0xB, 0x03}},
         false,
         0,
         0,
         363},
        {"song length 0 plays the restart entry", {0}, 0, 13, {}, false, 13, 0, 1363},
        {"F00 freezes its row", {0, 1}, 2, 0, {{1, 5, 0, 0xF, 0x00}}, true, 1, 5, 105},
        // The frozen row's loops (their rows set in entry 0: 41 on channel 1, 11 on channel
        // 2) send the row to 10 on its first tick and to 40 on its second.
        {"F00 with loops that move the row",
         {0, 1},
         2,
         0,
         {{0, 41, 1, 0xE, 0x60},
          {0, 11, 2, 0xE, 0x60},
          {1, 5, 0, 0xF, 0x00},
          {1, 5, 1, 0xE, 0x62},
          {1, 5, 2, 0xE, 0x61}},
         true,
         1,
         5,
         140},
        // Entry 0 row 10 loops back on channel 2 and breaks on channel 1. On the first pass
        // the loop row is 0; entry 1 then sets it to 50 and jumps back, so the second pass
        // loops to row 50 of entry 0, whose B02 reaches entry 2. The third pass plays the
        // first's way again: after entry 1's E60, at row 51, play is where it was.
        {"a loop row left from the pass before",
         {0, 1, 2},
         3,
         0,
         {{0, 10, 1, 0xD, 0x00},
          {0, 10, 2, 0xE, 0x61},
          {0, 50, 3, 0xB, 0x02},
          {1, 50, 2, 0xE, 0x60},
          {1, 63, 0, 0xB, 0x00}},
         false,
         1,
         51,
         263},
    };
    for (const reach_case& c : cases) {
        SetUp();
        module_builder builder;
        builder.sample(1, sample_header{16, 0, 64, 0, 16});
        for (size_t i = 0; i < c.orders.size(); ++i)
            builder.order(int(i), c.orders[i]);
        builder.song_length(c.song_length).restart(c.restart).note(0, 0, 0, 1, 36);
        for (const command_cell& k : c.commands)
            builder.command(k.pattern, k.row, k.channel, k.command, k.parameter);
        module_buffer buffer(builder.build(), 16);
        ASSERT_EQ(1, player_open(44100, 4096)) << c.name;
        ASSERT_EQ(1, player_load(buffer.data(), buffer.image_size, buffer.buffer_size())) << c.name;
        player_start(50);
        song_watch_start();
        EXPECT_TRUE(position_reachable(12863)) << c.name << ": before play came back";
        // At most ten minutes of music, in device buffers.
        for (int j = 0; j < 6460 && !song_returned().returned; ++j) {
            virtual_ticks = uint32_t(j) * 93;
            audio_fill(nullptr, nullptr, 4096 * 4);
        }
        const song_return back = song_returned();
        ASSERT_TRUE(back.returned) << c.name;
        EXPECT_EQ(c.frozen, back.frozen) << c.name;
        EXPECT_EQ(c.order, back.order) << c.name;
        EXPECT_EQ(c.row, back.row) << c.name;
        EXPECT_EQ(c.last_stamped, last_stamped_position()) << c.name;
        EXPECT_TRUE(position_reachable(c.last_stamped)) << c.name;
        EXPECT_FALSE(position_reachable(c.last_stamped + 1)) << c.name;
        song_watch_stop();
    }
}

// Eight channels with E6F on rows 0 to 7, at one row a tick: loops nested eight deep, each
// row a state never seen before for far longer than an hour. The watch notes the states an
// hour can hold and no more: it then says it is full, with no return, and stops noting.
TEST_F(song_watch_test, nested_loops_fill_the_watch_at_its_capacity_and_no_further)
{
    module_builder builder(8, "8CHN");
    builder.sample(1, sample_header{16, 0, 64, 0, 16}).orders({0}).note(0, 0, 0, 1, 36);
    for (int c = 0; c < 8; ++c)
        builder.command(0, c, c, 0xE, 0x6F);
    builder.command(0, 0, 1, 0xF, 0x01);
    module_buffer buffer(builder.build(), 16);
    ASSERT_EQ(1, player_open(44100, 4096));
    ASSERT_EQ(1, player_load(buffer.data(), buffer.image_size, buffer.buffer_size()));
    song_watch_start();
    for (uint32_t tick = 1; tick < song_watch_capacity; ++tick)
        pt_tick();
    EXPECT_FALSE(song_returned().full);
    pt_tick();
    const song_return back = song_returned();
    EXPECT_TRUE(back.full);
    EXPECT_FALSE(back.returned);
    EXPECT_FALSE(back.frozen);
    EXPECT_TRUE(position_reachable(12863));   // the watch can no longer tell
}

TEST_F(song_watch_test, stopping_puts_the_driver_table_back)
{
    void (*const before)(int) = sound_driver.select_channel;
    song_watch_start();
    EXPECT_NE(before, sound_driver.select_channel);
    song_watch_start();   // a second start watches once, not through itself
    song_watch_stop();
    EXPECT_EQ(before, sound_driver.select_channel);
}

}   // namespace
