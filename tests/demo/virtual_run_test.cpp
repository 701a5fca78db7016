// The demo's one frame loop on the virtual clock: the frames come at the rate asked for,
// rounded down to the millisecond, the last one clamped to the time; each after every
// device buffer due by then; the play stops when the demo ends first or a hook says so.
#include <vector>

#include "demo/virtual_run.h"
#include "module_builder.h"
#include "scene_fixture.h"

namespace {

// The synthetic pictures of the scene tests and a song of 14 orders of one pattern: about
// 107.5 s, so its position passes 1362 and the demo ends as the real one does.
class virtual_run_test : public scene_test {
protected:
    void SetUp() override
    {
        scene_test::SetUp();
        module_builder song;
        song.orders({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        song.sample(1, sample_header{32, 0, 48, 0, 32});
        song.cell(0, 0, 0, 1, 428);
        const std::vector<uint8_t> image = song.build();
        put_module_data(image.data(), uint32_t(image.size()));
        const char* refused = nullptr;
        ASSERT_EQ(virtual_run_start(run, &refused), 0);
        ASSERT_EQ(refused, nullptr);
    }

    // What the hooks saw: each frame's clock reading and the buffers in before it was drawn,
    // the frames drawn, the buffers; and when each hook stops the play (0: never).
    struct seen {
        std::vector<uint32_t> ms;
        std::vector<uint64_t> buffers_before;
        size_t drawn = 0;
        size_t buffers = 0;
        size_t stop_at_buffer = 0, stop_before_frame = 0, stop_after_frame = 0;
    };
    static virtual_play_hooks watching(seen& s)
    {
        virtual_play_hooks hooks;
        hooks.buffer = [](const int16_t*, int frames, void* user) {
            seen& s = *static_cast<seen*>(user);
            EXPECT_EQ(frames, 4096);
            return ++s.buffers != s.stop_at_buffer;
        };
        hooks.before_frame = [](uint64_t k, uint32_t ms, void* user) {
            seen& s = *static_cast<seen*>(user);
            EXPECT_EQ(k, s.ms.size());
            s.ms.push_back(ms);
            s.buffers_before.push_back(s.buffers);
            return s.ms.size() != s.stop_before_frame;
        };
        hooks.frame = [](uint64_t k, uint32_t ms, void* user) {
            seen& s = *static_cast<seen*>(user);
            EXPECT_EQ(k + 1, s.ms.size());
            EXPECT_EQ(ms, s.ms.back());
            return ++s.drawn != s.stop_after_frame;
        };
        hooks.user = &s;
        return hooks;
    }

    virtual_run run;
};

// Frame k at floor(k * 1000 / fps) ms, the last at exactly the time asked for; buffer j of
// 4096 frames at 44100 Hz at floor(j * 92.879...) ms: 0, 92, 185, ... 928, 1021, ...
TEST_F(virtual_run_test, plays_at_the_rate_up_to_a_frame_at_exactly_the_time)
{
    struct {
        int fps;
        uint32_t until;
        std::vector<uint32_t> first, last;   // the first and last clock readings
        size_t frames;
        uint64_t buffers;
    } cases[] = {
        {60, 0, {0}, {0}, 1, 1},
        {60, 1000, {0, 16, 33, 50}, {966, 983, 1000}, 61, 11},
        {60, 1010, {0, 16, 33, 50}, {983, 1000, 1010}, 62, 11},
        {7, 1000, {0, 142, 285, 428}, {714, 857, 1000}, 8, 11},
        {25, 2999, {0, 40, 80}, {2920, 2960, 2999}, 76, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps to " << c.until << " ms");
        SetUp();
        seen s;
        ASSERT_EQ(virtual_run_play(run, c.fps, c.until, watching(s)), play_end::reached_time);
        ASSERT_EQ(s.ms.size(), c.frames);
        EXPECT_EQ(s.drawn, c.frames);
        EXPECT_EQ(std::vector<uint32_t>(s.ms.begin(), s.ms.begin() + c.first.size()), c.first);
        EXPECT_EQ(std::vector<uint32_t>(s.ms.end() - c.last.size(), s.ms.end()), c.last);
        EXPECT_EQ(run.state.now, int32_t(c.until));
        EXPECT_EQ(run.buffers_requested, c.buffers);
        EXPECT_EQ(s.buffers, c.buffers);
    }
}

// Each frame comes after every buffer due by its time, a buffer due at exactly the frame's
// time included, and before the next one.
TEST_F(virtual_run_test, every_buffer_due_by_a_frame_is_rendered_before_it)
{
    seen s;
    ASSERT_EQ(virtual_run_play(run, 60, 200, watching(s)), play_end::reached_time);
    //                        frame at: 0  16 33 50 66 83 100 116 133 150 166 183 200
    const std::vector<uint64_t> buffers{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
    EXPECT_EQ(s.buffers_before, buffers);

    SetUp();
    seen every_ms;   // a frame each millisecond meets the buffers due at 92 and 185 ms
    ASSERT_EQ(virtual_run_play(run, 1000, 186, watching(every_ms)), play_end::reached_time);
    ASSERT_EQ(every_ms.buffers_before.size(), 187u);
    EXPECT_EQ(every_ms.buffers_before[91], 1u);
    EXPECT_EQ(every_ms.buffers_before[92], 2u);
    EXPECT_EQ(every_ms.buffers_before[184], 2u);
    EXPECT_EQ(every_ms.buffers_before[185], 3u);
}

TEST_F(virtual_run_test, stops_when_the_demo_ends_first_or_a_hook_says_so)
{
    seen ended;
    EXPECT_EQ(virtual_run_play(run, 2, 200000, watching(ended)), play_end::demo_ended);
    EXPECT_TRUE(run.state.quit_after_frame);
    EXPECT_GT(uint32_t(music_position()), 1362u);
    ASSERT_FALSE(ended.ms.empty());
    EXPECT_NEAR(double(ended.ms.back()), 107520.0, 600.0);

    struct {
        const char* hook;
        size_t stop_at_buffer, stop_before_frame, stop_after_frame;
        size_t frames_begun, frames_drawn, buffers;
    } cases[] = {
        {"buffer", 2, 0, 0, 6, 6, 2},   // the buffer due at 92 ms, before the frame at 100
        {"before_frame", 0, 3, 0, 3, 2, 1},
        {"frame", 0, 0, 3, 3, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        SetUp();
        seen s;
        s.stop_at_buffer = c.stop_at_buffer;
        s.stop_before_frame = c.stop_before_frame;
        s.stop_after_frame = c.stop_after_frame;
        EXPECT_EQ(virtual_run_play(run, 60, 1000, watching(s)), play_end::stopped);
        EXPECT_EQ(s.ms.size(), c.frames_begun);
        EXPECT_EQ(s.drawn, c.frames_drawn);
        EXPECT_EQ(s.buffers, c.buffers);
        EXPECT_FALSE(run.state.quit_after_frame);
    }
}

}   // namespace
