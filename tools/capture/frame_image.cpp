// Enlargement of the work frame, PNG writing, and the video's 4:2:0 frames.
#include "frame_image.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "gfx/frame.h"
#include "gfx/presentation.h"
#include "output_file.h"

namespace {

// Writes one pixel word's red, green and blue; the word is a number, so this is the same
// on any host byte order. Alpha is not shown.
inline void put_rgb(uint8_t* at, uint32_t word)
{
    at[0] = uint8_t(word >> 16);
    at[1] = uint8_t(word >> 8);
    at[2] = uint8_t(word);
}

// BT.709 weights in the limited range of video, in 16.16 fixed point: luma's sum to
// 219/255 (rounded to 56284, which keeps every grey's level exact: 0 becomes 16, 255
// becomes 235), chroma's to 0 with 224/255 for the colour's own channel (16 to 240 around
// 128), so a grey gets no colour.
constexpr int32_t y_r = 11966, y_g = 40254, y_b = 4064;
constexpr int32_t u_r = -6596, u_g = -22188, u_b = 28784;
constexpr int32_t v_r = 28784, v_g = -26145, v_b = -2639;
static_assert(y_r + y_g + y_b == 56284 && u_r + u_g + u_b == 0 && v_r + v_g + v_b == 0,
              "grey stays grey");
constexpr uint8_t black_luma = 16;
constexpr uint8_t no_colour = 128;

inline int32_t weigh(uint32_t word, int32_t r, int32_t g, int32_t b)
{
    return r * int32_t((word >> 16) & 0xFF) + g * int32_t((word >> 8) & 0xFF) +
           b * int32_t(word & 0xFF);
}

// Fills one chroma plane: each sample the mean of the 16.16 differences `term` of the
// work pixels under its 2x2 block, 128 (no colour) in the bars.
void fill_chroma(uint8_t* plane, const int32_t* term, const int* source_x, const int* source_y,
                 int width, int height)
{
    const int half_width = width / 2;
    for (int cy = 0; cy < height / 2; ++cy) {
        uint8_t* row = plane + size_t(cy) * size_t(half_width);
        const int top = source_y[2 * cy], bottom = source_y[2 * cy + 1];
        if (cy > 0 && top == source_y[2 * cy - 2] && bottom == source_y[2 * cy - 1]) {
            std::memcpy(row, row - half_width, size_t(half_width));
            continue;
        }
        if (top < 0) {   // bars are even, so the row below is a bar too
            std::memset(row, no_colour, size_t(half_width));
            continue;
        }
        const int32_t* upper = term + top * frame_width;
        const int32_t* lower = term + bottom * frame_width;
        for (int cx = 0; cx < half_width; ++cx) {
            const int left = source_x[2 * cx], right = source_x[2 * cx + 1];
            if (left < 0) {
                row[cx] = no_colour;
                continue;
            }
            // Four 16.16 terms, so 18 fraction bits; the offset keeps the sum positive, and
            // the strongest colour stays within 16 to 240.
            const int32_t sum = (no_colour << 18) + (1 << 17) + upper[left] + upper[right] +
                                lower[left] + lower[right];
            row[cx] = uint8_t(sum >> 18);
        }
    }
}

// The work column or row that each of `count` output columns or rows shows, -1 in a bar:
// the picture `scale` times enlarged from `start` on.
void map_source(int* source, int count, int start, int scale, int work_count)
{
    for (int d = 0; d < count; ++d)
        source[d] = d < start || d >= start + work_count * scale ? -1 : (d - start) / scale;
}

}   // namespace

void frame_to_yuv420(const uint32_t* frame, int width, int height, yuv_image& out)
{
    assert(width % 2 == 0 && height % 2 == 0 && width <= 4096 && height <= 4096 &&
           width >= frame_width && height >= frame_height);
    out.width = width;
    out.height = height;
    out.planes.resize(size_t(width) * size_t(height) * 3 / 2);
    // The work column and row each output column and row shows (-1: a bar), worked out
    // again only when the size changes.
    static int source_x[4096], source_y[4096];
    static int mapped_width = 0, mapped_height = 0;
    if (width != mapped_width || height != mapped_height) {
        const picture_place place = place_picture(width, height);
        map_source(source_x, width, place.left, place.scale, frame_width);
        map_source(source_y, height, place.top, place.scale, frame_height);
        mapped_width = width;
        mapped_height = height;
    }

    static uint8_t luma[frame_words];
    static int32_t blue[frame_words], red[frame_words];
    for (int k = 0; k < frame_words; ++k) {
        luma[k] = uint8_t(((black_luma << 16) + (1 << 15) + weigh(frame[k], y_r, y_g, y_b)) >> 16);
        blue[k] = weigh(frame[k], u_r, u_g, u_b);
        red[k] = weigh(frame[k], v_r, v_g, v_b);
    }
    uint8_t* plane = out.planes.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane + size_t(y) * size_t(width);
        if (y > 0 && source_y[y] == source_y[y - 1]) {
            std::memcpy(row, row - width, size_t(width));
            continue;
        }
        if (source_y[y] < 0) {
            std::memset(row, black_luma, size_t(width));
            continue;
        }
        const uint8_t* source = luma + source_y[y] * frame_width;
        for (int x = 0; x < width; ++x)
            row[x] = source_x[x] < 0 ? black_luma : source[source_x[x]];
    }
    uint8_t* blue_plane = plane + size_t(width) * size_t(height);
    fill_chroma(blue_plane, blue, source_x, source_y, width, height);
    fill_chroma(blue_plane + size_t(width / 2) * size_t(height / 2), red, source_x, source_y, width,
                height);
}

void frame_to_rgb(const uint32_t* frame, int scale, rgb_image& out)
{
    out.width = frame_width * scale;
    out.height = frame_height * scale;
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    if (scale == 2) {
        // The screen as the demo shows it: the presentation's own 2x2 doubling.
        static uint32_t screen[frame_words * 4];
        scale_2x(frame, reinterpret_cast<uint8_t*>(screen), frame_width * 2 * 4);
        for (int k = 0; k < frame_words * 4; ++k)
            put_rgb(&out.rgb[size_t(k) * 3], screen[k]);
        return;
    }
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* source = frame + (y / scale) * frame_width;
        uint8_t* row = &out.rgb[size_t(y) * size_t(out.width) * 3];
        for (int x = 0; x < out.width; ++x)
            put_rgb(row + 3 * x, source[x / scale]);
    }
}

void frame_to_hd_rgb(const uint32_t* frame, rgb_image& out)
{
    constexpr int scale = hd_place.scale;
    out.width = hd_width;
    out.height = hd_height;
    out.rgb.assign(size_t(hd_width) * size_t(hd_height) * 3, 0);
    for (int y = 0; y < frame_height * scale; ++y) {
        const uint32_t* source = frame + (y / scale) * frame_width;
        uint8_t* row =
            &out.rgb[(size_t(hd_place.top + y) * size_t(hd_width) + size_t(hd_place.left)) * 3];
        for (int x = 0; x < frame_width * scale; ++x)
            put_rgb(row + 3 * x, source[x / scale]);
    }
}

namespace {

// Where libpng's bytes go, and the system's reason when they could not go there.
struct png_sink {
    std::FILE* file;
    int cause;
};

void png_write_bytes(png_structp png, png_bytep bytes, png_size_t count)
{
    png_sink& sink = *static_cast<png_sink*>(png_get_io_ptr(png));
    if (std::fwrite(bytes, 1, count, sink.file) != count) {
        sink.cause = errno ? errno : EIO;
        png_error(png, "write");
    }
}

void png_flush_nothing(png_structp) {}

// libpng's own error handler would print the error; the caller says what failed instead.
void png_fail_silently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warn_silently(png_structp, png_const_charp) {}

}   // namespace

int write_png(const std::string& path, const rgb_image& image, int& cause)
{
    png_sink sink = {std::fopen(path.c_str(), "wb"), 0};
    if (!sink.file) {
        cause = errno;
        return -1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail_silently,
                                              png_warn_silently);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(sink.file);
        cause = ENOMEM;
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(sink.file);
        cause = sink.cause ? sink.cause : EIO;
        return -1;
    }
    png_set_write_fn(png, &sink, png_write_bytes, png_flush_nothing);
    // Fast settings: frames are many and the grain compresses poorly anyway.
    png_set_compression_level(png, 3);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.rgb[size_t(y) * size_t(image.width) * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    if (std::fflush(sink.file) != 0 || std::ferror(sink.file)) {
        cause = errno ? errno : EIO;
        std::fclose(sink.file);
        return -1;
    }
    if (std::fclose(sink.file) != 0) {
        cause = errno;
        return -1;
    }
    return 0;
}

int publish_png(const std::string& path, const rgb_image& image, std::string& error)
{
    return output_write(
        path, [&](const std::string& part, int& cause) { return write_png(part, image, cause); },
        error);
}
