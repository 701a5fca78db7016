// Pictures out of the work frame: whole-number nearest-neighbour enlargement (never a
// blurring scale), 8-bit RGB rows, PNG files written with libpng, and the video encoder's
// 4:2:0 frames laid out as the RGB pictures are.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/frame.h"

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // 3 bytes a pixel, row after row
};

// The 320x240 frame of pixel words enlarged `scale` times (1 to 4) as RGB. Scale 2 is the
// screen exactly as presentation doubles it.
void frame_to_rgb(const uint32_t* frame, int scale, rgb_image& out);

// Where the picture lies in a frame of `width` x `height` (at least 320x240): enlarged by
// the largest whole number that fits, every work pixel a square block, and centred
// between black bars at even offsets, so that no 2x2 chroma block straddles a bar's edge
// or two work pixels of an even scale.
struct picture_place {
    int scale;
    int left;   // the left bar's width
    int top;    // the top bar's height
};
constexpr picture_place place_picture(int width, int height)
{
    const int across = width / frame_width, down = height / frame_height;
    const int scale = across < down ? across : down;
    return {scale, (width - frame_width * scale) / 4 * 2, (height - frame_height * scale) / 4 * 2};
}

// The 1920x1080 frame of the video and of --hd: the 4:3 picture enlarged 4 times to
// 1280x960, every work pixel a 4x4 block (whole blocks of the video codec's 4x4
// transforms, and one 2x2 block of its chroma), centred between black bars 320 pixels
// wide at the sides and 60 pixels high above and below.
constexpr int hd_width = 1920;
constexpr int hd_height = 1080;
constexpr picture_place hd_place = place_picture(hd_width, hd_height);
static_assert(hd_place.scale == 4 && hd_place.left == 320 && hd_place.top == 60,
              "1280x960, centred, on whole 4x4 blocks");
void frame_to_hd_rgb(const uint32_t* frame, rgb_image& out);

// A 4:2:0 frame as a video encoder takes it: the luma plane, then the blue and the red
// difference planes at half the width and height, each row after row, no padding.
struct yuv_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> planes;
};

// The frame as `width` x `height` 4:2:0 video (both even, at least 320x240), the picture
// where place_picture puts it, so exactly as frame_to_rgb (320N x 240N) or frame_to_hd_rgb
// (1920x1080) show it, black bars included. BT.709 in the limited range of video, as
// players expect of HD video: luma 16 (black) to 235 (white), chroma 16 to 240 around
// 128; each chroma sample is the mean of its 2x2 block, so where a work pixel covers the
// whole block (even scales) it is that pixel's own colour.
void frame_to_yuv420(const uint32_t* frame, int width, int height, yuv_image& out);
// Writes `image` as an 8-bit RGB PNG at `path` (no temporary name). 0, or -1 with the
// system's reason in `cause` (an errno value); prints nothing.
int write_png(const std::string& path, const rgb_image& image, int& cause);
// Writes `image` as the PNG output `path`, whole or not at all (output_write). 0, or -1
// with `error` naming the output.
int publish_png(const std::string& path, const rgb_image& image, std::string& error);
