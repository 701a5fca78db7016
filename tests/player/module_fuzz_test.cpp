// Random and damaged module images, loaded and played through a checking driver: nothing
// may be read or written outside the image buffer (AddressSanitizer watches the heap
// buffers), every sample handed to add_sample must lie inside the buffer as far as the
// mixer reads it, and the replayer may only address the channels and samples that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "module_builder.h"
#include "player/module_loader.h"
#include "player/replayer.h"
#include "player/sound_driver.h"

namespace {

// Shared by the driver callbacks and the test loop. buffer and buffer_size bound the sample check,
// and each bad_ counter collects one kind of violation. calls counts every driver call over the
// whole run. Only buffer and buffer_size are set per round and no counter is ever reset, so a
// single violation fails its round's assertions, and calls adds up across all 3000 rounds for the
// final check.
struct checking_state {
    const uint8_t* buffer = nullptr;
    uint32_t buffer_size = 0;
    int bad_samples = 0;
    int bad_channels = 0;
    int bad_sample_numbers = 0;
    int bad_tempo = 0;
    int bad_rows = 0;
    long calls = 0;
} check;

// The mixer reads length bytes, or up to and including loop_end when looped, so reach is the
// larger of length and loop_end + 1, widened to 64 bits before the addition. Example: length 16,
// looped, loop_end 20 gives reach 21, so the sample's start plus 21 must not pass the buffer's
// end. A sample number outside 1..31 is counted as bad too. The callback returns 1 whatever it
// finds.
int check_add_sample(int index, const int8_t* data, int length, int loop_start, int loop_end,
                     int looped)
{
    const uint8_t* start = reinterpret_cast<const uint8_t*>(data);
    int64_t reach = length;
    if (looped)
        reach = std::max<int64_t>(reach, static_cast<int64_t>(loop_end) + 1);
    // A registered sample must start at or after the buffer, be non-empty, have a non-negative
    // loop_start and end its reach no later than the buffer's end.
    const bool inside = start >= check.buffer && length > 0 && loop_start >= 0 &&
                        start + reach <= check.buffer + check.buffer_size;
    if (!inside || index < 1 || index > 31)
        check.bad_samples++;
    check.calls++;
    return 1;
}
void check_select_channel(int channel)
{
    // A channel is valid only when it is below both the loaded channel count and max_channels.
    if (channel < 0 || channel >= player.num_channels || channel >= max_channels)
        check.bad_channels++;
    check.calls++;
}
void check_set_sample(int index)
{
    if (index < 1 || index > 31)
        check.bad_sample_numbers++;
    check.calls++;
}
// The remaining driver entries are not checked; they only count calls, so the final check can see
// that playback really drove the driver.
void count_int(int) { check.calls++; }
void count_offset(uint32_t) { check.calls++; }
void count_none() { check.calls++; }
void count_open(int, int) { check.calls++; }

// Must run after sound_driver_reset and before pt_takemod: it replaces the whole driver table and
// aims the bounds check at this round's buffer. The table is filled by position, so the first
// three entries land in the three checking slots.
void install_checking_driver(const module_buffer& buffer)
{
    sound_driver = sound_driver_table{check_add_sample, check_select_channel,
                                      check_set_sample, count_int,
                                      count_none,       count_offset,
                                      count_int,        count_int,
                                      count_open,       count_int,
                                      count_none,       count_int,
                                      count_none};
    check.buffer = buffer.bytes.data();
    check.buffer_size = static_cast<uint32_t>(buffer.bytes.size());
}

// tags and tag_channels are parallel: entry t gives the builder's channel count for tags[t]. The
// last tag, "XXXX", is one the loader refuses, so some rounds only exercise the refusal.
const char* const tags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "OCTA", "2CHN",
                            "6CHN", "8CHN", "12CH", "32CH", "XXXX"};
const int tag_channels[] = {4, 4, 4, 8, 8, 2, 6, 8, 12, 32, 4};

// A plausible module with random cells, headers and order list.
std::vector<uint8_t> random_module(std::mt19937& rng)
{
    const int t = static_cast<int>(rng() % 11);
    module_builder b(tag_channels[t], tags[t]);
    // There are 1 to 4 patterns and a song length of 0 to 7, and every order entry up to that
    // length names an existing pattern.
    const int patterns = 1 + static_cast<int>(rng() % 4);
    const int length = static_cast<int>(rng() % 8);
    for (int i = 0; i < length; i++)
        b.order(i, static_cast<int>(rng() % patterns));
    // One time in four, an extra order entry anywhere in the 128-entry list, possibly past the
    // song length, names the last pattern. The restart value 0..129 also covers values above 127.
    if (rng() % 4 == 0)
        b.order(static_cast<int>(rng() % 128), patterns - 1);
    b.song_length(length).restart(static_cast<int>(rng() % 130));
    for (int n = 1; n < 32; n++) {
        if (rng() % 3 != 0)
            continue;
        // Mostly loops inside the sample, now and then one that runs past it.
        const int words = static_cast<int>(rng() % 40);
        // loop_start lies in 0..words. Normally loop_length keeps the loop inside the sample, but
        // one draw in eight takes 0..63 words and may run past it. Volume goes up to 79 and
        // finetune up to 255, so out-of-range header values are drawn too.
        const int loop_start = static_cast<int>(rng() % (words + 1));
        const int loop_length = rng() % 8 == 0 ? static_cast<int>(rng() % 64)
                                               : static_cast<int>(rng() % (words - loop_start + 1));
        b.sample(n, {words, static_cast<int>(rng() % 256), static_cast<int>(rng() % 80), loop_start,
                     loop_length});
    }
    const int cells = static_cast<int>(rng() % 200);
    for (int i = 0; i < cells; i++) {
        // A third of the cells get period 0, and the rest get any 12-bit period. Sample numbers
        // run up to 255, past the 31 that exist.
        const int period = rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 4096);
        b.cell(static_cast<int>(rng() % patterns), static_cast<int>(rng() % 64),
               static_cast<int>(rng() % b.channels()), static_cast<int>(rng() % 256), period,
               static_cast<int>(rng() % 16), static_cast<int>(rng() % 256));
    }
    return b.build();
}

TEST(module_fuzz, random_and_damaged_images_stay_inside_their_buffers)
{
    // The fixed seed makes every round repeatable, so a failing round number reproduces.
    std::mt19937 rng(20261211u);
    int taken = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<uint8_t> image;
        // Kind 3 is pure noise of up to 2999 bytes, with a known or unknown tag stamped at bytes
        // 1080..1083 when the image is long enough. Kinds 0..2 build a module and flip up to 5
        // bytes, and kind 1 also truncates it to a random length from 0 to its full size.
        const int kind = round % 4;
        if (kind == 3) {
            image.resize(rng() % 3000);
            for (uint8_t& byte : image)
                byte = static_cast<uint8_t>(rng());
            if (image.size() >= 1084) {
                const char* tag = tags[rng() % 11];
                std::copy(tag, tag + 4, image.begin() + 1080);
            }
        } else {
            image = random_module(rng);
            const int flips = static_cast<int>(rng() % 6);
            for (int i = 0; i < flips && !image.empty(); i++)
                image[rng() % image.size()] = static_cast<uint8_t>(rng());
            if (kind == 1)
                image.resize(rng() % (image.size() + 1));
        }
        // Each round adds 0, 1 or 2 bytes of padding after the image.
        module_buffer buffer(image, rng() % 3);

        sound_driver_reset();
        module_loader_reset_state();
        replayer_reset_state();
        install_checking_driver(buffer);
        player.order = 0;
        player.row = 0;
        // pt_reset runs only after a successful load. The 300 ticks below run either way, so
        // refused images are ticked as well.
        if (pt_takemod(buffer.data(), buffer.image_size, buffer.buffer_size()) != 0) {
            taken++;
            pt_reset();
        }
        for (int tick = 0; tick < 300; tick++) {
            pt_tick();
            // The tempo must stay within 32..255 after every tick.
            if (player.tempo < 32 || player.tempo > 255)
                check.bad_tempo++;
            // Each pattern holds 64 rows of 4 bytes per channel, so num_channels * 256 bytes. With
            // 4 channels a pattern is 1024 bytes, and stored patterns start at byte 1084 of the
            // buffer.
            if (player.num_channels > 0 && player.row_ptr != nullptr) {
                const uint8_t* patterns_end =
                    player.patterns[highest_pattern] + player.num_channels * 256;
                const bool in_patterns = player.row_ptr >= buffer.data() + 1084 &&
                                         player.row_ptr + 4 * player.num_channels <= patterns_end;
                // A row past the stored patterns (a break past row 63) is an empty row of
                // the replayer's own, never bytes of the buffer read as cells.
                const uintptr_t at = reinterpret_cast<uintptr_t>(player.row_ptr);
                const uintptr_t first = reinterpret_cast<uintptr_t>(buffer.data());
                // A row may also lie wholly outside the buffer if every one of its cells is a
                // converted empty cell: sample 0, note 84, no command and no parameter.
                bool own_empty_row =
                    at + 4 * player.num_channels <= first || at >= first + buffer.buffer_size();
                for (int c = 0; c < player.num_channels && own_empty_row; c++) {
                    const uint8_t* cell = player.row_ptr + 4 * c;
                    own_empty_row = cell[0] == 0 && cell[1] == 84 && cell[2] == 0 && cell[3] == 0;
                }
                if (!in_patterns && !own_empty_row)
                    check.bad_rows++;
            }
        }
        // ASSERT stops the test at the first round that leaves any violation.
        ASSERT_EQ(check.bad_samples, 0) << "round " << round;
        ASSERT_EQ(check.bad_channels, 0) << "round " << round;
        ASSERT_EQ(check.bad_sample_numbers, 0) << "round " << round;
        ASSERT_EQ(check.bad_tempo, 0) << "round " << round;
        ASSERT_EQ(check.bad_rows, 0) << "round " << round;   // rows played: patterns or empty
    }
    // The loop must have exercised playback, not only refusals.
    EXPECT_GT(taken, 500);
    // More than 500 of the 3000 rounds must load, and the driver must be called more than 100000
    // times.
    EXPECT_GT(check.calls, 100000);
    // Resetting the driver, loader and replayer here leaves no state from this test for the tests
    // that run after it.
    sound_driver_reset();
    module_loader_reset_state();
    replayer_reset_state();
}

}   // namespace
