// Playing the demo on the virtual clock up to a time: the frames come at the rate asked
// for, the last one clamped to the time, each after the sound due by then; the play stops
// when the demo ends first or a caller's step says so.
#include <cstring>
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
        std::memset(module_data, 0, sizeof module_data);
        std::memcpy(module_data, image.data(), image.size());
        module_size = uint32_t(image.size());
        const char* refused = nullptr;
        ASSERT_EQ(virtual_run_start(run, &refused), 0);
        ASSERT_EQ(refused, nullptr);
    }

    // Every frame's clock reading; stops the play after `stop_after` frames (0: never).
    struct frames_seen {
        std::vector<uint32_t> ms;
        size_t stop_after = 0;
    };
    static virtual_play_steps watching(frames_seen& seen)
    {
        virtual_play_steps steps;
        steps.frame_done = [](uint32_t ms, void* user) {
            frames_seen& s = *static_cast<frames_seen*>(user);
            s.ms.push_back(ms);
            return s.stop_after == 0 || s.ms.size() < s.stop_after;
        };
        steps.user = &seen;
        return steps;
    }

    virtual_run run;
};

TEST_F(virtual_run_test, plays_at_the_rate_up_to_a_frame_at_exactly_the_time)
{
    struct {
        int fps;
        uint32_t ms;
    } cases[] = {{60, 0}, {60, 1000}, {60, 1010}, {25, 2999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps to " << c.ms << " ms");
        SetUp();
        frames_seen seen;
        ASSERT_EQ(virtual_run_play_until(run, c.fps, c.ms, watching(seen)), 0);
        ASSERT_FALSE(seen.ms.empty());
        EXPECT_EQ(seen.ms.back(), c.ms);
        for (size_t k = 0; k + 1 < seen.ms.size(); ++k) {
            EXPECT_EQ(seen.ms[k], virtual_frame_ms(k, c.fps)) << "frame " << k;
            EXPECT_LT(seen.ms[k], c.ms) << "frame " << k;
        }
        EXPECT_EQ(run.state.now, int32_t(c.ms));
        // Every buffer due by the last frame was requested, and none after it.
        EXPECT_LE(virtual_buffer_ms(run.buffers_requested - 1), c.ms);
        EXPECT_GT(virtual_buffer_ms(run.buffers_requested), c.ms);
    }
}

TEST_F(virtual_run_test, stops_when_the_demo_ends_first_or_a_step_says_so)
{
    frames_seen ended;
    EXPECT_EQ(virtual_run_play_until(run, 2, 200000, watching(ended)), -1);
    EXPECT_TRUE(run.state.quit_after_frame);
    EXPECT_GT(uint32_t(music_position()), 1362u);
    ASSERT_FALSE(ended.ms.empty());
    EXPECT_NEAR(double(ended.ms.back()), 107520.0, 600.0);

    SetUp();
    frames_seen stopped;
    stopped.stop_after = 3;
    EXPECT_EQ(virtual_run_play_until(run, 60, 1000, watching(stopped)), -1);
    EXPECT_EQ(stopped.ms.size(), 3u);
    EXPECT_FALSE(run.state.quit_after_frame);
}

}   // namespace
