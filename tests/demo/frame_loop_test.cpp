// The frame loop: the order in which a host's steps come, the fast-forward gate and the
// keys that drive it, the end test on the position, and the clock value the grain receives.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "demo/frame_loop.h"
#include "demo/reset.h"
#include "gfx/grain.h"
#include "module_builder.h"
#include "player/player_control.h"
#include "player/replayer.h"
#include "scene_fixture.h"

namespace {

// A key event as SDL hands it over: pressed or released, and the key symbol.
struct key {
    bool pressed;
    int32_t symbol;
};

class frame_loop_test : public scene_test {
protected:
    void SetUp() override
    {
        scene_test::SetUp();
        demo_reset_state();
        build_overlay_table();
    }

    void TearDown() override
    {
        scene_test::TearDown();
        host_use_virtual();
    }
};

// A loaded song that only moves when the loop's fast-forward step renders it: nothing
// else calls the player here, so every move of the replayer is one step.
class fast_forward_test : public frame_loop_test {
protected:
    void SetUp() override
    {
        frame_loop_test::SetUp();
        module_builder song;
        song.orders({0, 0, 0, 0});
        song.sample(1, sample_header{32, 0, 48, 0, 32});
        song.cell(0, 0, 0, 1, 428);
        module = std::make_unique<module_buffer>(song.build(), 1);
        ASSERT_EQ(player_open(44100, 4096), 1);
        ASSERT_EQ(player_load(module->data(), module->image_size, module->buffer_size()), 1);
        player_start(50);
    }

    // One frame at clock `ms`, with `keys` as the key events that arrived since the
    // previous frame. True when the music moved.
    bool iterate(uint32_t ms, const std::vector<key>& keys)
    {
        virtual_ticks = ms;
        const player_state before = player;
        frame_hooks hooks;
        hooks.take_keys = [](frame_loop_state& state, void* keys) {
            for (const key& k : *static_cast<const std::vector<key>*>(keys))
                frame_key(state, k.pressed, k.symbol);
        };
        hooks.user = const_cast<std::vector<key>*>(&keys);
        frame_run(state, hooks);
        return player.order != before.order || player.row != before.row ||
               player.tick != before.tick;
    }

    frame_loop_state state;
    std::unique_ptr<module_buffer> module;
};

constexpr key space_down{true, key_space};
constexpr key space_up{false, key_space};

// Frames at the given clock readings, each followed by its keys; the frames in which the
// music must have moved. last_ff_step starts at 0, so with Space held the first step comes
// once now / 10 leaves 0.
TEST_F(fast_forward_test, one_step_per_10_ms_of_the_clock_and_only_while_space_is_held)
{
    struct frame {
        uint32_t ms;
        std::vector<key> keys;
        bool steps;
    };
    struct {
        const char* name;
        std::vector<frame> frames;
    } cases[] = {
        {"above 100 frames a second from the start",
         {{0, {space_down}, false},
          {3, {}, false},
          {9, {}, false},
          {10, {}, true},
          {15, {}, false},
          {20, {}, true}}},
        {"above 100 frames a second later on",
         {{1000, {space_down}, false},
          {1003, {}, true},
          {1009, {}, false},
          {1010, {}, true},
          {1015, {}, false},
          {1020, {}, true}}},
        {"50 frames a second: a step every frame",
         {{1000, {space_down}, false}, {1020, {}, true}, {1040, {}, true}, {1060, {}, true}}},
        {"pressed and released between two frames",
         {{1000, {space_down, space_up}, false}, {1020, {}, false}, {1040, {}, false}}},
        {"released after a step",
         {{1000, {space_down}, false},
          {1020, {space_up}, true},
          {1040, {}, false},
          {1060, {space_down}, false},
          {1080, {}, true}}},
        {"other keys and events change nothing",
         {{1000, {{true, 'a'}, {false, 'a'}, {true, 13}}, false},
          {1020, {}, false},
          {1040, {space_down, {false, 'a'}, {false, key_escape}}, false},
          {1060, {}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state = frame_loop_state{};
        for (const frame& f : c.frames) {
            EXPECT_EQ(iterate(f.ms, f.keys), f.steps) << "frame at " << f.ms << " ms";
            EXPECT_FALSE(state.quit_after_frame) << "frame at " << f.ms << " ms";
        }
    }
}

TEST_F(fast_forward_test, escape_ends_after_the_frame_even_while_fast_forwarding)
{
    iterate(1000, {space_down});
    EXPECT_FALSE(state.quit_after_frame);
    iterate(1020, {{true, key_escape}});
    EXPECT_TRUE(state.quit_after_frame);
    EXPECT_TRUE(state.fast_forward);
    // A new iteration recomputes the flag from the position: Escape ends the loop only
    // through the frame in which it was pressed.
    iterate(1040, {});
    EXPECT_FALSE(state.quit_after_frame);
}

// A host's three steps come once each, in order: the screen is readied after the clock
// is read and before the scene is drawn, the keys come after the scene, and the frame is
// presented once overlays and grain are on it; an Escape among the keys makes this frame
// the last.
TEST_F(frame_loop_test, host_steps_come_in_the_frames_order)
{
    struct record {
        std::vector<std::string> steps;
        bool scene_before_prepare = false;
        bool scene_before_keys = false;
        bool finished_before_present = false;
    } seen;
    constexpr uint32_t untouched = 0x12345678u;
    stamp(50, 0);
    virtual_ticks = 3041;
    std::fill(work_frame, work_frame + frame_words, untouched);
    frame_hooks hooks;
    hooks.prepare_screen = [](void* user) {
        record& r = *static_cast<record*>(user);
        r.steps.push_back("prepare_screen");
        r.scene_before_prepare = work_frame[0] != untouched;
        virtual_ticks = 9999;   // a clock read from here on would see this
    };
    hooks.take_keys = [](frame_loop_state& state, void* user) {
        record& r = *static_cast<record*>(user);
        r.steps.push_back("take_keys");
        r.scene_before_keys = work_frame[0] != untouched;
        // White everywhere: the grain's dots must darken some of it before the present.
        std::fill(work_frame, work_frame + frame_words, 0xFFFFFFFFu);
        frame_key(state, true, key_escape);
    };
    hooks.present = [](void* user) {
        record& r = *static_cast<record*>(user);
        r.steps.push_back("present");
        r.finished_before_present =
            std::count(work_frame, work_frame + frame_words, 0xFFFFFFFFu) < frame_words;
    };
    hooks.user = &seen;
    frame_loop_state state;
    EXPECT_FALSE(frame_run(state, hooks));
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"prepare_screen", "take_keys", "present"}));
    EXPECT_EQ(state.now, 3041);
    EXPECT_FALSE(seen.scene_before_prepare);
    EXPECT_TRUE(seen.scene_before_keys);
    EXPECT_TRUE(seen.finished_before_present);
}

// The step drives the player from the main thread, so it holds the audio lock while the
// player runs: every clock reading the player takes during the step comes under it.
TEST_F(fast_forward_test, the_step_runs_the_player_under_the_audio_lock)
{
    static int lock_depth, readings, readings_unlocked;
    lock_depth = readings = readings_unlocked = 0;
    host.lock_audio = [] { ++lock_depth; };
    host.unlock_audio = [] { --lock_depth; };
    host.get_ticks = [] {
        ++readings;
        readings_unlocked += lock_depth == 0;
        return 1000u;
    };
    state.fast_forward = true;
    state.now = 1000;
    const player_state before = player;
    frame_fast_forward(state);
    EXPECT_NE(player.row, before.row) << "no step was made";
    EXPECT_GT(readings, 0);
    EXPECT_EQ(readings_unlocked, 0);
    EXPECT_EQ(lock_depth, 0);
}

// The end test reads the position unsigned: the frame at 1362 goes on, the first at 1363
// or beyond (a fast-forward may jump past it) is the last.
TEST_F(frame_loop_test, frame_at_1362_goes_on_and_the_one_at_1363_is_the_last)
{
    struct {
        uint32_t position;
        bool last;
    } cases[] = {
        {0, false}, {1263, false}, {1362, false}, {1363, true}, {1400, true}, {2063, true},
    };
    for (const auto& c : cases) {
        SetUp();
        stamp(c.position, 0);
        virtual_ticks = 1;
        frame_loop_state state;
        frame_run(state, frame_hooks());
        ASSERT_EQ(music_position(), int32_t(c.position));
        EXPECT_EQ(state.quit_after_frame, c.last) << c.position;
    }
}

// The grain is laid with now / 20; at a position with no overlay active, frame_finish
// changes the frame exactly as screen_grain with that value does. The readings are chosen
// so that now / 10 or now itself would give different grain.
TEST_F(frame_loop_test, grain_receives_now_over_20)
{
    struct {
        int32_t now, t;
    } cases[] = {{0, 0}, {3039, 151}, {3059, 152}, {3999, 199}, {4000, 200}};
    static uint32_t expected[frame_words];
    for (const auto& c : cases) {
        SetUp();
        play_to(50, uint32_t(c.now));
        frame_loop_state state;
        state.now = c.now;
        std::fill(work_frame, work_frame + frame_words, 0xFFFFFFFFu);
        std::fill(expected, expected + frame_words, 0xFFFFFFFFu);
        screen_grain(expected, c.t);
        frame_finish(state);
        EXPECT_TRUE(frames_equal(work_frame, expected)) << "now " << c.now;
    }
}

}   // namespace
