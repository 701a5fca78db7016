// Pictures out of the work frame: whole-number nearest-neighbour enlargement (never a
// blurring scale), 8-bit RGB rows, PNG files written with libpng, and the video encoder's
// 4:2:0 frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // 3 bytes a pixel, row after row
};

// The 320x240 frame of pixel words enlarged `scale` times (1 to 4) as RGB. Scale 2 is the
// screen exactly as presentation doubles it.
void frame_to_rgb(const uint32_t* frame, int scale, rgb_image& out);
// A 1920x1080 widescreen frame: the 4:3 picture enlarged 4.5 times to 1440x1080 by
// nearest neighbour (each work pixel 4 or 5 output pixels wide and tall, in turn, never
// blended) and centred between two black bars 240 pixels wide.
constexpr int hd_width = 1920;
constexpr int hd_height = 1080;
constexpr int hd_picture_width = 1440;
void frame_to_hd_rgb(const uint32_t* frame, rgb_image& out);
// A 4:2:0 frame as a video encoder takes it: the luma plane, then the blue and the red
// difference planes at half the width and height, each row after row, no padding.
struct yuv_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> planes;
};

// The frame as `width` x `height` 4:2:0 video (both even), the picture enlarged by nearest
// neighbour exactly as frame_to_rgb (width 320 * N) or frame_to_hd_rgb (1920x1080) place
// it, black bars included. BT.601 over the full range: luma takes all 256 levels, so every
// grey of the frame is kept exactly; each chroma sample is the mean of its 2x2 block.
void frame_to_yuv420(const uint32_t* frame, int width, int height, yuv_image& out);
// Writes `image` as an 8-bit RGB PNG at `path` (no temporary name). 0, or -1 with the
// system's reason in `cause` (an errno value); prints nothing.
int write_png(const std::string& path, const rgb_image& image, int& cause);
