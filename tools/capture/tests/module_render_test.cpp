// Module mode on small hand-made modules: tick lengths follow the tempo, the render ends
// exactly where play comes back to a sequencing state it was in or F00 freezes it, the
// tick-by-tick render gives the same sound as the device's 4096-frame buffers, and --info
// reports the header as the loader read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "module_render.h"
#include "player/player_control.h"
#include "sys/host.h"

namespace {

constexpr uint64_t tick_125 = 882;   // frames a tick at tempo 125

struct test_cell {
    int order_pattern, row, channel, sample, period, command, param;
};

// A four-channel module: `orders` lists the pattern of each order entry, `song_length` how
// many of them are the song (-1: all); sample 1 is a looped square wave; every cell listed
// is put into its pattern (order_pattern is the pattern number).
std::vector<uint8_t> make_module(const std::vector<int>& orders,
                                 const std::vector<test_cell>& cells, int restart = 0,
                                 int song_length = -1)
{
    int patterns = 1;
    for (int p : orders)
        patterns = std::max(patterns, p + 1);
    const size_t sample_at = 1084 + size_t(patterns) * 1024;
    std::vector<uint8_t> m(sample_at + 256, 0);
    uint8_t* h = &m[20];   // sample 1: 128 words, volume 64, looped whole
    h[22] = 0, h[23] = 128, h[25] = 64, h[26] = 0, h[27] = 0, h[28] = 0, h[29] = 128;
    for (int i = 0; i < 256; ++i)
        m[sample_at + size_t(i)] = uint8_t(i % 32 < 16 ? 90 : -90);
    std::memcpy(&m[0], "square song", 11);
    std::memcpy(&m[20], "square wave", 11);
    m[950] = uint8_t(song_length < 0 ? int(orders.size()) : song_length);
    m[951] = uint8_t(restart);
    for (size_t i = 0; i < orders.size(); ++i)
        m[952 + i] = uint8_t(orders[i]);
    std::memcpy(&m[1080], "M.K.", 4);
    for (const test_cell& c : cells) {
        uint8_t* at =
            &m[1084 + size_t(c.order_pattern) * 1024 + size_t(c.row) * 16 + size_t(c.channel) * 4];
        at[0] = uint8_t((c.sample & 0xF0) | (c.period >> 8));
        at[1] = uint8_t(c.period & 0xFF);
        at[2] = uint8_t((c.sample & 0x0F) << 4 | c.command);
        at[3] = uint8_t(c.param);
    }
    return m;
}

struct rendered {
    module_result result;
    std::vector<int16_t> samples;
};

rendered render(std::vector<uint8_t> image, uint64_t frames_wanted = 0,
                uint64_t cap = 600ull * 44100)
{
    rendered r;
    const uint32_t size = uint32_t(image.size());
    image.resize(image.size() + 1024, 0);   // zero bytes after the image, as in module_data
    std::string error;
    random_seed(1);
    EXPECT_EQ(0, render_module(image.data(), size, uint32_t(image.size()), frames_wanted, cap,
                               nullptr, &r.samples, r.result, error))
        << error;
    EXPECT_EQ(r.result.frames * 2, r.samples.size());
    return r;
}

const test_cell note = {0, 0, 0, 1, 428, 0, 0};   // sample 1 at C-3 on channel 0

constexpr uint64_t row_125 = 6 * tick_125;   // frames a row at speed 6 and tempo 125

TEST(module_render, song_ends_on_a_repeated_row_or_a_freeze_and_not_before)
{
    struct end_case {
        const char* name;
        std::vector<int> orders;
        std::vector<test_cell> cells;
        int restart, song_length;
        uint64_t frames;
        module_end end;
        int32_t end_order, end_row;
    };
    const module_end again = module_end::repeated;
    const std::vector<end_case> cases = {
        {"one pattern at speed 6 and tempo 125", {0}, {note}, 0, -1, 64 * row_125, again, 0, 0},
        {"speed 3 and tempo 150 from the first row",
         {0},
         {note, {0, 0, 1, 0, 0, 0xF, 3}, {0, 0, 2, 0, 0, 0xF, 150}},
         0,
         -1,
         64 * 3 * 735,
         again,
         0,
         0},
        {"tempo 100 from row 32",
         {0},
         {note, {0, 32, 3, 0, 0, 0xF, 100}},
         0,
         -1,
         32 * row_125 + 32 * 6 * 1102,
         again,
         0,
         0},
        {"slowest tempo 32",
         {0},
         {note, {0, 0, 1, 0, 0, 0xF, 32}},
         0,
         -1,
         64 * 6 * 3445,
         again,
         0,
         0},
        {"three entries, back to restart entry 1",
         {0, 1, 2},
         {note},
         1,
         -1,
         3 * 64 * row_125,
         again,
         1,
         0},
        {"jump back from entry 1 row 10",
         {0, 1, 2},
         {note, {1, 10, 1, 0, 0, 0xB, 0}},
         0,
         -1,
         (64 + 11) * row_125,
         again,
         0,
         0},
        {"break forward to row 60 of the next entry",
         {0, 1},
         {note, {0, 5, 1, 0, 0, 0xD, 0x60}},
         0,
         -1,
         (6 + 4) * row_125,
         again,
         0,
         0},
        {"jump to the entry playing",
         {0, 1},
         {note, {1, 0, 1, 0, 0, 0xB, 1}},
         0,
         -1,
         (64 + 1) * row_125,
         again,
         1,
         0},
        // B00 with D63 on the first row re-enters entry 0, at a row not yet played.
        {"B00 and D63 on the first row",
         {0, 1},
         {note, {0, 0, 1, 0, 0, 0xB, 0}, {0, 0, 2, 0, 0, 0xD, 0x63}},
         0,
         -1,
         (1 + 1 + 64) * row_125,
         again,
         0,
         0},
        {"jump back into the middle of a played entry",
         {0, 1},
         {note, {1, 5, 1, 0, 0, 0xB, 0}, {1, 5, 2, 0, 0, 0xD, 0x32}},
         0,
         -1,
         (64 + 6) * row_125,
         again,
         0,
         32},
        // Entry 0 breaks at row 20; entry 1 jumps back to entry 0 row 40, never played.
        {"jump back into the unplayed middle of an entry",
         {0, 1},
         {note, {0, 20, 1, 0, 0, 0xD, 0}, {1, 10, 1, 0, 0, 0xB, 0}, {1, 10, 2, 0, 0, 0xD, 0x40}},
         0,
         -1,
         (21 + 11 + 24) * row_125,
         again,
         1,
         0},
        // Rows 3 to 5 play three times, each time with another loop count. The restart
        // keeps the loop row 3, so the second pass is in the first one's state only from
        // row 4 on, after row 3's E60 has set the same loop row again.
        {"pattern loop over rows 3 to 5",
         {0},
         {note, {0, 3, 1, 0, 0, 0xE, 0x60}, {0, 5, 1, 0, 0, 0xE, 0x62}},
         0,
         -1,
         (64 + 2 * 3 + 4) * row_125,
         again,
         0,
         4},
        // E62 with the start loop row 0: the first row plays three times over.
        {"pattern loop of one row on itself",
         {0},
         {note, {0, 0, 2, 0, 0, 0xE, 0x62}},
         0,
         -1,
         (64 + 2) * row_125,
         again,
         0,
         0},
        // Loops are kept per channel: E62 on channel 2 goes back to its own loop row 0.
        // Channel 1's loop row 3 is kept past the restart, as above: the second pass is in
        // the first one's state when its loop goes back to row 0 for the second round.
        {"pattern loop on another channel's row",
         {0},
         {note, {0, 3, 1, 0, 0, 0xE, 0x60}, {0, 3, 2, 0, 0, 0xE, 0x62}},
         0,
         -1,
         (64 + 2 * 4 + 4) * row_125,
         again,
         0,
         0},
        {"pattern delay holds row 5 for two more rows",
         {0},
         {note, {0, 5, 1, 0, 0, 0xE, 0xE2}},
         0,
         -1,
         (64 + 2) * row_125,
         again,
         0,
         0},
        {"F00 freezes row 2, which is not rendered",
         {0, 1},
         {note, {0, 2, 1, 0, 0, 0xF, 0}},
         0,
         -1,
         2 * row_125,
         module_end::frozen,
         0,
         2},
        {"F00 in a later entry",
         {0, 1},
         {note, {1, 49, 3, 0, 0, 0xF, 0}},
         0,
         -1,
         (64 + 49) * row_125,
         module_end::frozen,
         1,
         49},
        // D70 on the last row: row 70 of the restart entry plays, then its row 0 again.
        {"break past row 63",
         {0, 1},
         {note, {1, 63, 1, 0, 0, 0xD, 0x70}},
         1,
         -1,
         (64 + 64 + 1) * row_125,
         again,
         1,
         0},
        // Song length 0: every step past the end goes to the restart entry.
        {"song length 0", {0}, {note}, 0, 0, 64 * row_125, again, 0, 0},
        {"restart entry past the song length",
         {0, 1, 0, 0, 0, 2},
         {note, {2, 0, 0, 1, 214, 0, 0}},
         5,
         2,
         3 * 64 * row_125,
         again,
         5,
         0},
    };
    for (const end_case& c : cases) {
        const std::vector<uint8_t> module =
            make_module(c.orders, c.cells, c.restart, c.song_length);
        const rendered r = render(module);
        EXPECT_EQ(c.end, r.result.end) << c.name;
        EXPECT_EQ(c.frames, r.result.frames) << c.name;
        EXPECT_EQ(c.end_order, r.result.end_order) << c.name;
        EXPECT_EQ(c.end_row, r.result.end_row) << c.name;
        // The song rendered is the start of what an explicit length renders.
        const rendered longer = render(module, r.result.frames + 100);
        EXPECT_TRUE(std::equal(r.samples.begin(), r.samples.end(), longer.samples.begin()))
            << c.name;
    }
}

TEST(module_render, end_is_told_in_words)
{
    module_result r;
    r.end = module_end::repeated, r.end_order = 3, r.end_row = 12;
    EXPECT_EQ("row 12 of order 3 again", module_end_text(r));
    r.end = module_end::frozen, r.end_order = 27, r.end_row = 49;
    EXPECT_EQ("frozen by F00 at order 27 row 49", module_end_text(r));
}

TEST(module_render, sound_is_the_same_as_through_device_buffers)
{
    const std::vector<uint8_t> module = make_module({0, 1}, {note,
                                                             {0, 16, 1, 1, 214, 0, 0},
                                                             {0, 20, 1, 0, 0, 0xF, 97},
                                                             {1, 0, 2, 1, 320, 0, 0},
                                                             {1, 7, 0, 0, 0, 0xA, 0x02}});
    const rendered ticked = render(module, 20 * 44100);
    ASSERT_EQ(20u * 44100, ticked.result.frames);
    // The same module, played as the device plays it: 4096-frame buffers of silence.
    std::vector<uint8_t> image = module;
    const uint32_t size = uint32_t(image.size());
    image.resize(image.size() + 1024, 0);
    module_result unused;
    std::string error;
    // The player loaded and started, with its first tick and frame rendered; the rest comes
    // in device buffers.
    random_seed(1);
    ASSERT_EQ(0, render_module(image.data(), size, uint32_t(image.size()), 1, 1, nullptr, nullptr,
                               unused, error));
    std::vector<int16_t> device(ticked.samples.begin(), ticked.samples.begin() + 2);
    std::vector<int16_t> buffer(4096 * 2);
    while (device.size() < ticked.samples.size()) {
        std::fill(buffer.begin(), buffer.end(), int16_t(0));
        audio_fill(nullptr, reinterpret_cast<uint8_t*>(buffer.data()), 4096 * 4);
        device.insert(device.end(), buffer.begin(), buffer.end());
    }
    device.resize(ticked.samples.size());
    bool audible = false;
    for (int16_t s : ticked.samples)
        audible = audible || s != 0;
    EXPECT_TRUE(audible);
    EXPECT_TRUE(device == ticked.samples);
}

TEST(module_render, seconds_give_exact_lengths_past_the_end_and_the_cap_bounds_a_song)
{
    const std::vector<uint8_t> module = make_module({0}, {note});
    EXPECT_EQ(44100u * 10, render(module, 44100 * 10).result.frames);   // past the repeat
    EXPECT_EQ(1u, render(module, 1).result.frames);
    // An explicit length plays a frozen song on.
    const std::vector<uint8_t> frozen = make_module({0}, {note, {0, 2, 1, 0, 0, 0xF, 0}});
    const rendered asked = render(frozen, 44100);
    EXPECT_EQ(module_end::asked, asked.result.end);
    EXPECT_EQ(44100u, asked.result.frames);
    const rendered capped = render(module, 0, 44100);
    EXPECT_EQ(module_end::capped, capped.result.end);
    EXPECT_EQ(44100u, capped.result.frames);
}

TEST(module_render, info_reports_the_header_as_the_loader_read_it)
{
    std::vector<uint8_t> image = make_module({0, 2, 0, 7, 1}, {note}, 1, 3);
    image[20 + 24] = 0x0E;   // sample 1: finetune -2
    const uint32_t size = uint32_t(image.size());
    image.resize(image.size() + 1024, 0);
    module_result result;
    std::string error;
    ASSERT_EQ(0, render_module(image.data(), size, uint32_t(image.size()), 0, 44100 * 600, nullptr,
                               nullptr, result, error))
        << error;
    const std::string info = module_info_text(image.data());
    for (const char* line :
         {"title \"square song\"\n", "tag \"M.K.\"\n", "channels 4\n", "song length 3\n",
          "restart entry 1\n", "order list 0 2 0\n", "patterns used 0 2 (2 of 8 stored)\n"})
        EXPECT_NE(std::string::npos, info.find(line)) << line << "\n" << info;
    // Length 256, loop from 0 over 256 bytes, volume 64, finetune -2.
    EXPECT_NE(std::string::npos, info.find("     1  \"square wave\"              256           0   "
                                           "       256      64        -2\n"))
        << info;
    EXPECT_EQ(std::string::npos, info.find("     2  ")) << info;   // no empty sample lines
}

TEST(module_render, refuses_what_the_loader_does_not_take)
{
    std::vector<uint8_t> image = make_module({0}, {note});
    std::memcpy(&image[1080], "NOPE", 4);
    module_result result;
    std::string error;
    image.resize(image.size() + 1024, 0);
    EXPECT_NE(0, render_module(image.data(), uint32_t(image.size() - 1024), uint32_t(image.size()),
                               0, 44100, nullptr, nullptr, result, error));
    EXPECT_NE(std::string::npos, error.find("not a module"));
}

}   // namespace
