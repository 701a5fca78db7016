// The whole demo on the virtual clock, from its first frame to the frame after which it
// ends, on the assets a native run decoded. Every frame's words and every audio buffer are
// digested; the big-endian run must give the little-endian run's digests, frame for frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "demo/packed_assets.h"
#include "demo/reset.h"
#include "demo/virtual_run.h"
#include "demo/whole_run.h"
#include "player/position_clock.h"

namespace {

constexpr int fps = 25;

struct run_lines {
    std::vector<std::string> lines;
    uint32_t last_position = 0;
    const whole_run_result* so_far = nullptr;   // the run's digests up to this frame
};

// One line per frame: its number, clock, position, digest and the digest of all sound so far.
bool add_line(uint64_t k, uint32_t ms, void* user)
{
    run_lines& run = *static_cast<run_lines*>(user);
    const uint32_t position = uint32_t(music_position());
    EXPECT_GE(position, run.last_position) << "the position went back at " << ms << " ms";
    run.last_position = position;
    fnv_digest digest;
    digest.add_words(work_frame, frame_words);
    char line[96];
    std::snprintf(line, sizeof line, "%llu %u %u %016llx %016llx", (unsigned long long)k, ms,
                  position, (unsigned long long)digest.value,
                  (unsigned long long)run.so_far->sound.value);
    run.lines.push_back(line);
    return true;
}

// Runs the demo from its start-up to the frame after which it ends.
run_lines run_whole_demo(uint64_t& frames)
{
    run_lines run;
    whole_run_result result;
    run.so_far = &result;
    virtual_play_hooks watch;
    watch.frame = add_line;
    watch.user = &run;
    EXPECT_EQ(whole_run(fps, result, watch), 0) << "the demo did not start or did not end";
    frames = result.frames;
    return run;
}

TEST(full_run, the_demo_runs_to_its_end_and_gives_the_same_bits_on_every_byte_order)
{
    const char* dir = std::getenv("VESKARRA_FULL_RUN_DIR");
    if (!dir)
        GTEST_SKIP() << "VESKARRA_FULL_RUN_DIR not set";
    const std::string packed = std::string(dir) + "/packed.bin";
    ASSERT_EQ(read_packed_assets_file(packed.c_str()), 0);

    uint64_t frames = 0;
    const run_lines first = run_whole_demo(frames);
    const std::vector<std::string>& lines = first.lines;
    // 14 orders of 64 rows at 120 ms a row: about 107.5 s, the last row stamped one tick
    // after it begins to sound.
    EXPECT_EQ(first.last_position, 1363u);
    ASSERT_GT(frames, 0u);
    EXPECT_NEAR(double(virtual_frame_ms(frames - 1, fps)), 107520.0, 300.0);

    const bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
    const std::string mine = std::string(dir) + (big_endian ? "/big.txt" : "/little.txt");
    std::ofstream(mine) << [&] {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }();
    // A second run in the same process, after every module's state is restored, is the
    // same run again.
    // The loader converted the module image in place: it is read again, as a new process
    // would.
    demo_reset_state();
    ASSERT_EQ(read_packed_assets_file(packed.c_str()), 0);
    uint64_t again_frames = 0;
    const std::vector<std::string> again = run_whole_demo(again_frames).lines;
    EXPECT_EQ(again.size(), lines.size());
    for (size_t n = 0; n < again.size() && n < lines.size(); ++n)
        ASSERT_EQ(again[n], lines[n]) << "first difference of the second run at frame " << n;
    if (!big_endian)
        return;
    std::ifstream reference(std::string(dir) + "/little.txt");
    if (!reference) {
        if (std::getenv("VESKARRA_FULL_RUN_REQUIRE_REFERENCE"))
            FAIL() << "no little-endian run to compare with in " << dir;
        GTEST_SKIP() << "no little-endian run to compare with";
    }
    std::string line;
    size_t n = 0;
    while (std::getline(reference, line)) {
        ASSERT_LT(n, lines.size()) << "the little-endian run has more frames";
        ASSERT_EQ(lines[n], line) << "first difference at frame " << n;
        ++n;
    }
    EXPECT_EQ(n, lines.size());
}

}   // namespace
