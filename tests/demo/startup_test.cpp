// The music's start: a module the loader refuses gives way to the silent stand-in, so the
// scenes still run from the first position to the last; a playable one is played, a song
// length of 0 too.
#include <gtest/gtest.h>

#include <vector>

#include "demo/demo_data.h"
#include "demo/frame_loop.h"
#include "demo/virtual_run.h"
#include "module_builder.h"
#include "player/replayer.h"
#include "player/silent_module.h"
#include "scene_fixture.h"

namespace {

class startup_test : public scene_test {
protected:
    void put_module(const std::vector<uint8_t>& bytes)
    {
        put_module_data(bytes.data(), uint32_t(bytes.size()));
    }

    // Plays on the virtual device until the clock reaches `ms`; whether every sample was 0.
    bool play_until(virtual_run& run, uint32_t ms)
    {
        bool silent = true;
        virtual_play_hooks hooks;
        hooks.buffer = [](const int16_t* samples, int frames, void* user) {
            for (int k = 0; k < 2 * frames; ++k)
                if (samples[k] != 0)
                    *static_cast<bool*>(user) = false;
            return true;
        };
        hooks.user = &silent;
        virtual_run_audio_until(run, ms, hooks);
        virtual_ticks = ms;
        update_music_position();
        return silent;
    }
};

TEST_F(startup_test, a_refused_module_gives_way_to_a_silent_song_that_lasts_the_whole_demo)
{
    const char* refused = nullptr;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = module_builder().orders({0}).build();
    cut.resize(1083);   // one byte short of the header
    const Case cases[] = {
        {"empty file", {}},
        {"header cut short", cut},
        {"unknown tag", module_builder(4, "ABCD").orders({0}).build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put_module(c.bytes);
        virtual_run run;
        ASSERT_EQ(0, virtual_run_start(run, &refused));
        ASSERT_NE(nullptr, refused);
        EXPECT_STRNE("", refused);
        EXPECT_EQ(silent_module_bytes, module_size);
        EXPECT_EQ(4, player.num_channels);
        // Still inside the last scene just before the song's end, past it just after:
        // 14 orders of 64 rows at 120 ms a row, heard one device buffer late.
        EXPECT_TRUE(play_until(run, 107000));
        EXPECT_LE(uint32_t(music_position()), last_position);
        EXPECT_GE(uint32_t(music_position()), 1300u);
        EXPECT_TRUE(play_until(run, 108000));
        EXPECT_GT(uint32_t(music_position()), last_position);
    }
}

// A playable module is played as it is, a song length of 0 too: order 0, then the restart
// entry's pattern over and over. From entry 0 the position stays in order 0 and the demo
// never ends; from entry 13 it reaches 1300 + 63, past the last position, and the demo ends.
TEST_F(startup_test, a_playable_module_is_played_as_it_is)
{
    struct Case {
        const char* what;
        int song_length, restart;
        int32_t lowest, highest;   // the position's range from 20 s to 40 s
    };
    const Case cases[] = {
        {"one order entry", 1, 0, 0, 63},
        {"song length 0, restart entry 0", 0, 0, 0, 63},
        {"song length 0, restart entry 13", 0, 13, 1300, 1363},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<uint8_t> song = module_builder()
                                        .orders({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})
                                        .song_length(c.song_length)
                                        .restart(c.restart)
                                        .sample(1, sample_header{32, 0, 64, 0, 32})
                                        .cell(0, 0, 0, 1, 428)
                                        .cell(1, 0, 0, 1, 428)
                                        .build();
        put_module(song);
        virtual_run run;
        const char* refused = "not called";
        ASSERT_EQ(0, virtual_run_start(run, &refused));
        EXPECT_EQ(nullptr, refused);
        EXPECT_EQ(song.size(), module_size);
        // Sample 1's default bytes are heard again and again.
        EXPECT_FALSE(play_until(run, 20000));
        EXPECT_GE(music_position(), c.lowest);
        EXPECT_LE(music_position(), c.highest);
        EXPECT_FALSE(play_until(run, 40000));
        EXPECT_GE(music_position(), c.lowest);
        EXPECT_LE(music_position(), c.highest);
    }
}

}   // namespace
