// Output formats: nearest-neighbour enlargement (scale 2 is the screen's own doubling),
// the WAV's little-endian bytes on any host, the label font, and the contact sheet tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "contact_sheet.h"
#include "demo/demo_data.h"
#include "frame_image.h"
#include "gfx/frame.h"
#include "output_file.h"
#include "tiny_font.h"
#include "wav_file.h"

namespace {

TEST(frame_image, every_scale_copies_whole_pixels_without_blending)
{
    static uint32_t frame[frame_words];
    for (int k = 0; k < frame_words; ++k)
        frame[k] = 0xFF000000u ^ uint32_t(k) * 2654435761u;   // neighbours all differ
    rgb_image images[5];
    for (int scale = 1; scale <= 4; ++scale) {
        frame_to_rgb(frame, scale, images[scale]);
        ASSERT_EQ(320 * scale, images[scale].width);
        ASSERT_EQ(240 * scale, images[scale].height);
        for (int y = 0; y < images[scale].height; y += 7)
            for (int x = 0; x < images[scale].width; x += 3) {
                const uint32_t word = frame[(y / scale) * 320 + x / scale];
                const uint8_t* at =
                    &images[scale].rgb[(size_t(y) * size_t(images[scale].width) + size_t(x)) * 3];
                ASSERT_EQ(uint8_t(word >> 16), at[0]) << scale << " " << x << "," << y;
                ASSERT_EQ(uint8_t(word >> 8), at[1]);
                ASSERT_EQ(uint8_t(word), at[2]);
            }
    }
}

// Where a frame of each size puts the picture: the largest whole scale, centred, and the
// bars' edges even even when the room left over halves to an odd number.
static_assert(place_picture(320, 240).scale == 1 && place_picture(320, 240).left == 0 &&
              place_picture(320, 240).top == 0);
static_assert(place_picture(1280, 960).scale == 4 && place_picture(1280, 960).left == 0);
static_assert(place_picture(1280, 720).scale == 3 && place_picture(1280, 720).left == 160 &&
              place_picture(1280, 720).top == 0);
static_assert(place_picture(650, 490).scale == 2 && place_picture(650, 490).left == 4 &&
              place_picture(650, 490).top == 4);

// The 1920x1080 frame read back pixel by pixel: black bars 320 wide and 60 high, and
// inside them every work pixel as one 4x4 block, nothing blended.
TEST(frame_image, hd_frame_is_the_picture_in_4x4_blocks_between_black_bars)
{
    static uint32_t frame[frame_words];
    for (int k = 0; k < frame_words; ++k)
        frame[k] = 0xFF000000u | ((uint32_t(k) * 2654435761u) & 0x00FFFFFFu) | 0x010101u;
    rgb_image image;
    frame_to_hd_rgb(frame, image);
    ASSERT_EQ(1920, image.width);
    ASSERT_EQ(1080, image.height);
    ASSERT_EQ(size_t(1920 * 1080 * 3), image.rgb.size());
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const bool inside = x >= 320 && x < 1600 && y >= 60 && y < 1020;
            const uint32_t want =
                inside ? frame[(y - 60) / 4 * 320 + (x - 320) / 4] & 0xFFFFFFu : 0;
            const uint8_t* at = &image.rgb[(size_t(y) * 1920 + size_t(x)) * 3];
            ASSERT_EQ(want, uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]) << x << "," << y;
        }
}

// The video's 4:2:0 frames against the RGB pictures they encode, converted here the plain
// way in floating point to limited-range BT.709: every luma sample is its pixel's, every
// chroma sample the mean of its 2x2 block, bars are black, at every size the tool writes.
// Rounding may differ by one.
TEST(frame_image, video_frames_are_the_rgb_pictures_in_limited_range_bt709)
{
    static uint32_t frame[frame_words];
    for (int k = 0; k < frame_words; ++k)
        frame[k] = 0xFF000000u ^ uint32_t(k) * 2654435761u;
    const uint32_t extremes[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u};
    std::copy(std::begin(extremes), std::end(extremes), frame);   // black, white, blue, red, green
    struct size_case {
        int scale;   // 0: the 1920x1080 frame
        int width, height;
    };
    for (const size_case& c :
         {size_case{1, 320, 240}, size_case{2, 640, 480}, size_case{3, 960, 720},
          size_case{4, 1280, 960}, size_case{0, 1920, 1080}}) {
        rgb_image rgb;
        if (c.scale)
            frame_to_rgb(frame, c.scale, rgb);
        else
            frame_to_hd_rgb(frame, rgb);
        yuv_image yuv;
        frame_to_yuv420(frame, c.width, c.height, yuv);
        ASSERT_EQ(c.width, yuv.width);
        ASSERT_EQ(c.height, yuv.height);
        ASSERT_EQ(size_t(c.width * c.height * 3 / 2), yuv.planes.size());
        auto channel = [&](int x, int y, int k) {
            return double(rgb.rgb[(size_t(y) * size_t(c.width) + size_t(x)) * 3 + size_t(k)]);
        };
        auto near = [](double want, uint8_t got) { return std::abs(want - got) <= 0.51; };
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const double luma =
                    16 + 219.0 / 255 *
                             (0.2126 * channel(x, y, 0) + 0.7152 * channel(x, y, 1) +
                              0.0722 * channel(x, y, 2));
                ASSERT_TRUE(near(luma, yuv.planes[size_t(y) * size_t(c.width) + size_t(x)]))
                    << c.width << ": luma at " << x << "," << y << " is "
                    << int(yuv.planes[size_t(y) * size_t(c.width) + size_t(x)]) << ", not " << luma;
            }
        const uint8_t* blue = yuv.planes.data() + size_t(c.width) * size_t(c.height);
        const uint8_t* red = blue + size_t(c.width / 2) * size_t(c.height / 2);
        for (int y = 0; y < c.height / 2; ++y)
            for (int x = 0; x < c.width / 2; ++x) {
                double r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    r += channel(2 * x + k % 2, 2 * y + k / 2, 0) / 4;
                    g += channel(2 * x + k % 2, 2 * y + k / 2, 1) / 4;
                    b += channel(2 * x + k % 2, 2 * y + k / 2, 2) / 4;
                }
                const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                const size_t at = size_t(y) * size_t(c.width / 2) + size_t(x);
                const double want_blue = 128 + 224.0 / 255 * (b - luma) / 1.8556;
                const double want_red = 128 + 224.0 / 255 * (r - luma) / 1.5748;
                ASSERT_TRUE(near(want_blue, blue[at]))
                    << c.width << ": blue at " << x << "," << y << " is " << int(blue[at]);
                ASSERT_TRUE(near(want_red, red[at]))
                    << c.width << ": red at " << x << "," << y << " is " << int(red[at]);
            }
    }
}

// The levels a player relies on, exactly: every grey to 16 + 219/255 of its level, rounded
// (black 16, white 235), without colour; the strongest blue and red to 240, their
// opposites to 16.
TEST(frame_image, video_levels_are_exact_for_every_grey_and_the_strongest_colours)
{
    static uint32_t frame[frame_words];
    for (int k = 0; k < frame_words; ++k) {
        const uint32_t grey = uint32_t(k / 2 % 256);   // pairs of columns, so whole chroma blocks
        frame[k] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    yuv_image yuv;
    frame_to_yuv420(frame, 320, 240, yuv);
    for (int x = 0; x < 320; ++x) {
        const int grey = x / 2 % 256;
        ASSERT_EQ(int(std::lround(16 + grey * 219.0 / 255)), int(yuv.planes[size_t(x)])) << grey;
    }
    const uint8_t* blue = yuv.planes.data() + 320 * 240;
    const uint8_t* red = blue + 160 * 120;
    for (int k = 0; k < 160 * 120; ++k) {
        ASSERT_EQ(128, int(blue[k])) << k;
        ASSERT_EQ(128, int(red[k])) << k;
    }
    struct colour_case {
        uint32_t word;
        int blue, red;
    };
    for (const colour_case& c :
         {colour_case{0xFF0000FFu, 240, 118}, colour_case{0xFFFFFF00u, 16, 138},
          colour_case{0xFFFF0000u, 102, 240}, colour_case{0xFF00FFFFu, 154, 16}}) {
        std::fill(std::begin(frame), std::end(frame), c.word);
        frame_to_yuv420(frame, 320, 240, yuv);
        EXPECT_EQ(c.blue, int(yuv.planes[320 * 240])) << std::hex << c.word;
        EXPECT_EQ(c.red, int(yuv.planes[320 * 240 + 160 * 120])) << std::hex << c.word;
    }
}

TEST(wav_file, header_and_samples_are_little_endian)
{
    char dir[] = "/tmp/capture_wav_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/out.wav";
    wav_writer wav;
    std::string error;
    ASSERT_EQ(0, wav_open(wav, path, error)) << error;
    const int16_t samples[6] = {1, -2, 0x1234, -32768, 32767, 0};
    ASSERT_EQ(0, wav_write(wav, samples, 3, error));
    ASSERT_EQ(0, wav_write(wav, samples, 1, error));
    ASSERT_EQ(0, wav_truncate(wav, 3, error));   // the last frame is dropped again
    EXPECT_NE(0, access(path.c_str(), F_OK)) << "visible before it is finished";
    ASSERT_EQ(0, wav_finish(wav, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::vector<uint8_t> expected = {
        'R',  'I',  'F', 'F', 48,   0,    0,    0,    'W',  'A',  'V',  'E',  'f', 'm',
        't',  ' ',  16,  0,   0,    0,    1,    0,    2,    0,    0x44, 0xAC, 0,   0,
        0x10, 0xB1, 2,   0,   4,    0,    16,   0,    'd',  'a',  't',  'a',  12,  0,
        0,    0,    1,   0,   0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0,   0};
    EXPECT_EQ(expected, bytes);
    EXPECT_NE(0, access((path + ".part").c_str(), F_OK));
    std::remove(path.c_str());
    rmdir(dir);
}

// The byte-by-byte path of hosts whose words are big-endian, checked on any host.
TEST(wav_file, words_become_little_endian_bytes)
{
    const int16_t samples[4] = {1, -2, 0x1234, -32768};
    uint8_t bytes[9];
    std::memset(bytes, 0xAA, sizeof bytes);
    wav_little_endian(samples, 4, bytes);
    const uint8_t expected[9] = {1, 0, 0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80, 0xAA};
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof bytes));
}

TEST(wav_file, abandoned_or_unwritable_leaves_nothing)
{
    wav_writer wav;
    std::string error;
    EXPECT_NE(0, wav_open(wav, "/nonexistent-folder/out.wav", error));
    EXPECT_NE(std::string::npos, error.find("does not exist"));
    char dir[] = "/tmp/capture_wav_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/out.wav";
    ASSERT_EQ(0, wav_open(wav, path, error));
    wav_abandon(wav);
    EXPECT_EQ(0, rmdir(dir)) << "the folder should be empty again";
}

// An interrupt that comes after the bytes are complete still keeps them from being
// published: the old file stays, the new folder never appears, nothing is left behind.
TEST(output_file, nothing_is_published_after_an_interrupt)
{
    char dir[] = "/tmp/capture_out_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/old.png";
    std::FILE* old = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, old);
    std::fputs("old", old);
    std::fclose(old);
    output_file out;
    output_folder frames;
    std::string error;
    ASSERT_EQ(0, output_open(out, path, error)) << error;
    ASSERT_EQ(0, folder_open(frames, std::string(dir) + "/frames/", error)) << error;
    std::FILE* part = std::fopen(out.part.c_str(), "wb");
    ASSERT_NE(nullptr, part);
    std::fputs("new", part);
    std::fclose(part);
    run_interrupted = true;
    EXPECT_NE(0, output_publish(out, error));
    EXPECT_EQ(interrupted_text, error);
    EXPECT_NE(0, folder_publish(frames, error));
    run_interrupted = false;
    std::ifstream in(path);
    EXPECT_EQ("old", std::string((std::istreambuf_iterator<char>(in)), {}));
    EXPECT_EQ(0, std::remove(path.c_str()));
    EXPECT_EQ(0, rmdir(dir)) << "the folder should hold nothing else";
}

TEST(tiny_font, glyphs_are_distinct_and_drawn_where_asked)
{
    const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.:#@";
    for (const char* a = chars; *a; ++a) {
        EXPECT_NE(0, glyph_bits(*a)) << *a;
        for (const char* b = a + 1; *b; ++b)
            EXPECT_NE(glyph_bits(*a), glyph_bits(*b)) << *a << " and " << *b;
    }
    EXPECT_EQ(glyph_bits('Q'), glyph_bits('q'));
    rgb_image image;
    image.width = 20;
    image.height = 12;
    image.rgb.assign(20 * 12 * 3, 0);
    draw_text(image, 1, 1, 2, "1", 0xFFFFFF);   // 1: .X. / XX. / .X. / .X. / XXX
    auto lit = [&](int x, int y) { return image.rgb[(size_t(y) * 20 + size_t(x)) * 3] != 0; };
    EXPECT_FALSE(lit(1, 1));
    EXPECT_TRUE(lit(3, 1) && lit(4, 2));
    EXPECT_TRUE(lit(1, 3) && lit(2, 4));
    EXPECT_TRUE(lit(1, 9) && lit(6, 10));
    EXPECT_FALSE(lit(7, 9) || lit(0, 0));
    draw_text(image, 18, 10, 2, "8", 0xFFFFFF);   // clipped at the edges, no overrun
}

TEST(contact_sheet, a_tile_for_every_scene_and_overlay_entry_in_position_order)
{
    static overlay_entry table[4] = {};
    table[0] = {100, 200, 0, 148, 1500, 0, &pictures[pic_gringot], 0, 53, 319, 183};
    table[1] = {1344, 4400, 0, 1400, 1, 0, &pictures[pic_noise], 0, 0, 319, 239};
    table[2] = {652, 2000, 0, 700, 500, 0, &pictures[pic_noise], 0, 0, 319, 239};
    const std::vector<sheet_tile> tiles = sheet_tiles(table);
    ASSERT_EQ(8u + 3u, tiles.size());
    for (size_t i = 1; i < tiles.size(); ++i)
        EXPECT_LE(tiles[i - 1].position, tiles[i].position);
    auto position_of = [&](const std::string& label) {
        for (const sheet_tile& t : tiles)
            if (t.label == label)
                return int(t.position);
        return -1;
    };
    EXPECT_EQ(124, position_of("OVERLAY 0 GRINGOT"));   // rows 100..148, middle 124
    EXPECT_EQ(1353, position_of("OVERLAY 1 NOISE"));    // the demo ends at 1363, not 1400
    EXPECT_EQ(658, position_of("OVERLAY 2 NOISE"));     // rows 652..663 and 700 are 12 apart
    EXPECT_EQ(50, position_of("PARALLAX"));
    EXPECT_EQ(1350, position_of("CLOSING"));
}

// A tile takes the frame drawn at the first position at or after its own while that frame
// still shows what the tile names; a position that jumped past the tile's span (past the
// demo's end, say) leaves the tile empty, labelled and counted as not reached.
TEST(contact_sheet, tiles_jumped_past_are_left_empty_and_counted)
{
    const std::vector<sheet_tile> tiles = {
        {50, 299, "PARALLAX"}, {420, 499, "FIREWORKS"}, {560, 699, "GREETINGS"}};
    rgb_image sheet = blank_sheet(tiles.size());
    sheet_fill fill{tiles, sheet};
    std::fill(std::begin(work_frame), std::end(work_frame), 0xFF112233u);
    auto count = [&](uint8_t r, uint8_t g, uint8_t b) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < sheet.rgb.size(); i += 3)
            n += sheet.rgb[i] == r && sheet.rgb[i + 1] == g && sheet.rgb[i + 2] == b;
        return n;
    };
    take_tiles(fill, 49);
    EXPECT_EQ(0u, fill.next);
    take_tiles(fill, 60);
    EXPECT_EQ(1u, fill.next);
    EXPECT_EQ(0u, fill.not_reached);
    EXPECT_EQ(size_t(frame_width) * frame_height, count(0x11, 0x22, 0x33));
    const size_t label_pixels = count(0xFF, 0xFF, 0xFF);
    EXPECT_GT(label_pixels, 0u);
    take_tiles(fill, 12663);
    EXPECT_EQ(3u, fill.next);
    EXPECT_EQ(2u, fill.not_reached);
    EXPECT_EQ(size_t(frame_width) * frame_height, count(0x11, 0x22, 0x33));
    EXPECT_GT(count(0xFF, 0xFF, 0xFF), label_pixels);   // the two labels say so
}

}   // namespace
