// Perspective rectangles and palette wave: the start-up tables (flight path, colour ramp,
// wave), shade_rect, palette_wave and flying_rects. Owns the tables, the working copy of
// the rectangle records and the working grey layer.
#include "fx/rects.h"

#include <cmath>
#include <cstring>

#include "base/wrapping.h"
#include "gfx/block_copy.h"

mosaic_rect mosaic_rects[mosaic_rect_count] = {};   // filled from mosaic_rect_table at start-up
int32_t path_x[path_depths] = {};
int32_t path_y[path_depths] = {};
int32_t path_scale[path_depths] = {};   // 16.16
uint32_t colour_ramp[ramp_steps * 256] = {};
uint8_t palette_wave_table[wave_positions] = {};
alignas(16) uint8_t rect_work_layer[layer_bytes] = {};   // aligned like the frames

namespace {

// 2048.0 in 16.16: path_scale = 2048 / (2048 - 4 f) = 1 / (1 - f / 512).
constexpr int32_t path_scale_numerator = 2048 << 16;
// The wave's half turn, a five-digit pi: the table's last non-zero step depends on it.
constexpr double wave_half_turn = 3.14159;

// A layer coordinate v (pixels, relative to the centre) scaled by a 16.16 factor and put
// back around the centre. The product wraps in 32 bits (at depths 510 and 511 it does);
// the shift is arithmetic, rounding toward minus infinity.
int32_t perspective(int32_t v, int32_t scale, int32_t centre)
{
    return (wrap_mul(wrap_add(v, -centre), scale) >> 16) + centre;
}

void build_path_tables()
{
    for (int i = 0; i < path_depths; i++) {
        const float angle = static_cast<float>(i * 0.02);
        const float c = cosf(angle);
        const float s = sinf(angle);
        path_x[i] =
            static_cast<int32_t>(((c * static_cast<float>(i)) * 0.0005f) * static_cast<float>(i));
        path_y[i] = static_cast<int32_t>((static_cast<float>(i * i) * 0.00033333333f) * s);
        path_scale[i] = i <= 511 ? path_scale_numerator / (2048 - 4 * i) : path_scale_behind;
    }
}

void build_colour_ramp()
{
    for (int n = 0; n < ramp_steps; n++) {
        for (int v = 0; v < 256; v++) {
            const uint32_t red = static_cast<uint32_t>(2 * n + v > 255 ? 255 : 2 * n + v);
            const uint32_t grey = static_cast<uint32_t>(n / 4 + v > 255 ? 255 : n / 4 + v);
            colour_ramp[n * 256 + v] = (red << 16) | (grey << 8) | grey;
        }
    }
}

// A half sine over wave positions 240 onward whose speed varies with the cosine term;
// only positions up to 599 can be non-zero.
void build_palette_wave_table()
{
    for (int k = 0; k < wave_positions; k++) {
        const int m = k - 240 > 0 ? k - 240 : 0;
        const double c = cos(static_cast<double>(static_cast<float>(m) * 0.0090909088f));
        const float angle = static_cast<float>(((c + 0.5) * 0.003125) * m);
        uint8_t step = 0;
        if (angle >= 0 && angle < wave_half_turn && k <= 599) {
            step = static_cast<uint8_t>(static_cast<int32_t>(sinf(angle) * 128.0f));
        }
        palette_wave_table[k] = step;
    }
}

}   // namespace

void rects_reset_state()
{
    std::memcpy(mosaic_rects, mosaic_rect_table, sizeof mosaic_rects);
    std::memset(rect_work_layer, 0, sizeof rect_work_layer);
}

void build_effect_tables()
{
    build_path_tables();
    build_colour_ramp();
    build_palette_wave_table();
    rects_reset_state();
}

namespace {

typedef uint32_t __attribute__((may_alias)) layer_word;

// Byte k (0 .. 3) in memory order of a word loaded from memory, on either byte order.
uint32_t memory_byte(uint32_t word, int k)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return (word >> (24 - 8 * k)) & 0xFFu;
#else
    return (word >> (8 * k)) & 0xFFu;
#endif
}

// One byte of shade_rect: v * 3/4, rounded down, plus the shade's quarter, kept to 8 bits.
uint8_t shaded(uint8_t v, int32_t add) { return static_cast<uint8_t>(((v * 192) >> 8) + add); }

// Bytes `first` .. `last` of one layer row. Four bytes a word where the row is aligned:
// floor(3v / 4) is (v >> 1) + (v >> 2), plus 1 when v's two lowest bits are both set; at
// most 191, so with an 8-bit quarter of at most 64 no byte carries into the next.
void shade_row(uint8_t* line, int32_t first, int32_t last, int32_t add)
{
    const uint32_t add8 = static_cast<uint32_t>(add) & 0xFFu;
    int32_t x = first;
    if (add8 <= 64) {
        for (; x <= last && reinterpret_cast<uintptr_t>(line + x) % 4 != 0; ++x)
            line[x] = shaded(line[x], add);
        const uint32_t add_all = add8 * 0x01010101u;
        for (; x + 3 <= last; x += 4) {
            layer_word& w = *reinterpret_cast<layer_word*>(line + x);
            const uint32_t v = w, half = v >> 1;
            w = (half & 0x7F7F7F7Fu) + ((v >> 2) & 0x3F3F3F3Fu) + (v & half & 0x01010101u) +
                add_all;
        }
    }
    for (; x <= last; ++x)
        line[x] = shaded(line[x], add);
}

}   // namespace

// Moves the clipped area a quarter of the way toward the shade: v * 3/4 (rounding down)
// plus shade / 4, kept to 8 bits.
void shade_rect(uint8_t* layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t shade)
{
    if (y0 < 0)
        y0 = 0;
    if (y1 > frame_height - 1)
        y1 = frame_height - 1;
    if (x0 < 0)
        x0 = 0;
    if (x1 > frame_width - 1)
        x1 = frame_width - 1;
    if (y1 < y0 || x1 < x0)
        return;
    const int32_t add = shade >> 2;
    for (int32_t y = y0; y <= y1; y++)
        shade_row(layer + y * frame_width, x0, x1, add);
}

void palette_wave(uint32_t* target, const uint8_t* layer, int32_t offset)
{
    for (int32_t y = 0; y < frame_height; y++) {
        // Unsigned sum: a floor modulo 2048 for every offset, negative or near INT32_MAX.
        const uint32_t position =
            (static_cast<uint32_t>(y) + static_cast<uint32_t>(offset)) & 2047u;
        const uint32_t* ramp = colour_ramp + palette_wave_table[position] * 256;
        const uint8_t* in = layer + y * frame_width;
        uint32_t* out = target + y * frame_width;
        // Four layer bytes a load, taken apart in memory order.
        for (int x = 0; x < frame_width; x += 4) {
            uint32_t four;
            std::memcpy(&four, in + x, 4);
            out[x] = ramp[memory_byte(four, 0)];
            out[x + 1] = ramp[memory_byte(four, 1)];
            out[x + 2] = ramp[memory_byte(four, 2)];
            out[x + 3] = ramp[memory_byte(four, 3)];
        }
    }
}

// Records arrive in pairs, one pair every 8 ms: depth f = c / 2 + 400 - t / 8. At f <= 0
// a record is stamped into the persistent layer for good and marked landed; at 1..511 it
// is drawn, scaled by path_scale[f] around the centre, onto the working layer only.
void flying_rects(uint32_t* target, uint8_t* layer, int32_t t, int32_t offset)
{
    copy_block(rect_work_layer, layer, sizeof rect_work_layer);
    const int32_t elapsed = t / 8;
    for (int32_t c = 0; c < mosaic_rect_count; c++) {
        mosaic_rect& r = mosaic_rects[c];
        if (r.x == rect_landed)
            continue;
        const int32_t f = c / 2 + 400 - elapsed;
        if (f <= 0) {
            const int32_t x1 = wrap_add(r.x, r.w);
            const int32_t y1 = wrap_add(r.y, r.h);
            shade_rect(layer, r.x, r.y, x1, y1, r.shade);
            shade_rect(rect_work_layer, r.x, r.y, x1, y1, r.shade);
            r.x = rect_landed;
        } else if (f <= 511) {
            const int32_t p = path_scale[f];
            const int32_t left = wrap_add(r.x, path_x[f]);
            const int32_t top = wrap_add(r.y, path_y[f]);
            shade_rect(rect_work_layer, perspective(left, p, 160), perspective(top, p, 120),
                       perspective(wrap_add(left, r.w), p, 160),
                       perspective(wrap_add(top, r.h), p, 120), r.shade);
        }
    }
    palette_wave(target, rect_work_layer, offset);
}
