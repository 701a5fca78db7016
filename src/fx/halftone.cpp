// Halftone dots: the source redrawn as soft round dots, one per channel per cell of a
// staggered 9-pixel grid, added onto the target. Owns the distance kernel built once at
// start-up, the frame size it was built for, the kernel's entries sorted by distance and
// what a dot of each level adds at each distance.
#include "fx/halftone.h"

#include <cmath>

#include "gfx/frame.h"

namespace {

// Distances from a cell centre in units of 1/42.67 pixel with a quarter-pixel offset;
// entry (r, c) is the offset (c - 6, r - 6); -1 beyond 6.5 pixels.
constexpr int32_t kernel_size = 12;
constexpr int32_t kernel_entries = kernel_size * kernel_size;

constexpr int32_t pitch = 9;                     // cell spacing; odd cell rows are shifted by 4
constexpr int32_t rim_width = 42;                // kernel units over which a dot's edge fades out
constexpr int32_t min_level = 6;                 // a channel at this level or below draws no dot
constexpr int32_t max_reach = 255 + rim_width;   // no dot adds anything from here on
constexpr int32_t no_dot_row = 256;              // group_amount's row of a channel without a dot

struct halftone_state {
    int32_t halftone_width = 0;
    int32_t halftone_height = 0;
    int32_t dot_kernel[kernel_entries] = {};
    // The entries that are not -1 by increasing distance (row-major among equals): each
    // one's offset from the cell centre in bytes of the frame, and in columns and rows for
    // the cells whose kernel reaches past the frame's edge.
    int32_t entry_bytes[kernel_entries] = {};
    int32_t entry_dx[kernel_entries] = {};   // -6 .. 5
    int32_t entry_dy[kernel_entries] = {};   // -6 .. 5
    // The entries in groups of equal distance: group g holds entries group_start[g] ..
    // group_start[g + 1] - 1, all at distance group_distance[g]. A dot of any level
    // reaches only a first run of groups, and all entries of a group get the same amount.
    int32_t group_count = 0;
    int32_t group_distance[kernel_entries] = {};
    int32_t group_start[kernel_entries + 1] = {};
    // first_group[K]: the first group at distance K or more (group_count if none).
    int32_t first_group[max_reach + 1] = {};
    // group_amount[l * group_count + g]: what a channel whose dot has level l adds at
    // group g's distance: 255 inside the dot (its core), then the rim
    // (42 - j) * 256 / 42 for j = 0 .. 41 kernel units past the level, held to 255, then
    // nothing. Rows 0 .. 255 are the levels, row no_dot_row a channel without a dot.
    uint8_t group_amount[(no_dot_row + 1) * kernel_entries] = {};
};
halftone_state state;

// Bytes-wise t + b, each byte capped at 255. A byte overflows when at least two of its
// top bit in t, its top bit in b and the carry out of its seven low bits are set.
uint32_t add_saturated(uint32_t t, uint32_t b)
{
    const uint32_t t_top = t & 0x80808080u, b_top = b & 0x80808080u;
    const uint32_t low = (t & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu);   // no byte carries out
    const uint32_t sum = low ^ t_top ^ b_top;
    const uint32_t carry = (t_top & b_top) | (low & (t_top | b_top));
    return sum | ((carry >> 7) * 0xFFu);
}

// Whether some byte of `add` is neither 0 nor 255: each byte is compared with its top bit
// spread over all eight.
bool has_partial_byte(uint32_t add)
{
    const uint32_t tops = add & 0x80808080u;
    return add != (tops << 1) - (tops >> 7);
}

// The pixel `bytes` bytes away from `centre` (entry_bytes).
uint32_t& pixel_at(uint32_t* centre, int32_t bytes)
{
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(centre) + bytes);
}

int32_t dot_amount(int32_t distance, int32_t level)
{
    const int32_t d = distance - level;
    const int32_t value = d < 0 ? 255 : d < rim_width ? (rim_width - d) * 256 / rim_width : 0;
    return value > 255 ? 255 : value;
}

}   // namespace

void build_dot_kernel(int32_t width, int32_t height)
{
    // The effect reads and writes frames: larger sizes are held to the frame's.
    state.halftone_width = width < 0 ? 0 : width > frame_width ? frame_width : width;
    state.halftone_height = height < 0 ? 0 : height > frame_height ? frame_height : height;
    for (int32_t r = 0; r < kernel_size; ++r)
        for (int32_t c = 0; c < kernel_size; ++c) {
            const int32_t dx = c - 6, dy = r - 6;
            const double d = sqrt(static_cast<double>(dx * dx + dy * dy));
            state.dot_kernel[r * kernel_size + c] =
                d > 6.5 ? -1 : static_cast<int32_t>((d + 0.25) * 42.666666666666664);
        }

    // Insertion sort by distance; equal distances keep their row-major order.
    int32_t sorted[kernel_entries];
    int32_t count = 0;
    for (int32_t i = 0; i < kernel_entries; ++i) {
        if (state.dot_kernel[i] < 0)
            continue;
        int32_t k = count++;
        for (; k > 0 && state.dot_kernel[sorted[k - 1]] > state.dot_kernel[i]; --k)
            sorted[k] = sorted[k - 1];
        sorted[k] = i;
    }
    state.group_count = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = sorted[k];
        const int32_t dx = i % kernel_size - 6, dy = i / kernel_size - 6;
        state.entry_dx[k] = dx;
        state.entry_dy[k] = dy;
        state.entry_bytes[k] = (dy * state.halftone_width + dx) * 4;
        if (k == 0 || state.dot_kernel[i] != state.dot_kernel[sorted[k - 1]]) {
            state.group_distance[state.group_count] = state.dot_kernel[i];
            state.group_start[state.group_count] = k;
            ++state.group_count;
        }
    }
    state.group_start[state.group_count] = count;

    for (int32_t K = 0, g = 0; K <= max_reach; ++K) {
        while (g < state.group_count && state.group_distance[g] < K)
            ++g;
        state.first_group[K] = g;
    }
    for (int32_t l = 0; l <= no_dot_row; ++l)
        for (int32_t g = 0; g < state.group_count; ++g)
            state.group_amount[l * state.group_count + g] =
                static_cast<uint8_t>(l == no_dot_row ? 0 : dot_amount(state.group_distance[g], l));
}

const int32_t* halftone_kernel() { return state.dot_kernel; }

void halftone(uint32_t* target, const uint32_t* source, int32_t a)
{
    const int32_t W = state.halftone_width, H = state.halftone_height;
    const int32_t groups = state.group_count;

    // Level of a channel mean v: v * a / 256, capped at 255 (a below 0 counts as 0).
    uint8_t level_table[256];
    int64_t sum = 0;
    for (int32_t v = 0; v < 256; ++v, sum += a) {
        const int64_t level = sum >> 8;
        level_table[v] = static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
    }

    int32_t row = 0;
    for (int32_t yc = 0; yc < H; yc += pitch, ++row) {
        for (int32_t xc = (row & 1) ? 4 : 0; xc < W; xc += pitch) {
            // Mean of the samples at (xc - 6 or xc, yc - 6 or yc) that lie in the frame:
            // one, two or four of them. Two channels are summed in each word, blue and
            // red in `even`, green and alpha in `odd`, 16 bits each (at most 1020).
            uint32_t even = 0, odd = 0;
            int32_t samples = 0;
            for (int32_t sy = yc - 6; sy <= yc; sy += 6) {
                if (sy < 0)
                    continue;
                for (int32_t sx = xc - 6; sx <= xc; sx += 6) {
                    if (sx < 0)
                        continue;
                    const uint32_t p = source[sy * W + sx];
                    even += p & 0x00FF00FFu;
                    odd += (p >> 8) & 0x00FF00FFu;
                    ++samples;
                }
            }
            const int32_t shift = samples >> 1;   // divides by 1, 2 or 4
            const uint32_t sums[4] = {even & 0xFFFFu, odd & 0xFFFFu, even >> 16, odd >> 16};

            // Levels per channel, byte 0 blue .. byte 3 alpha; each channel's row of
            // group_amount. `core`: the lowest level of a dot (every dot adds 255 closer
            // than that); `reach`: every dot has ended by the highest level plus the rim.
            const uint8_t* amounts[4];
            int32_t core = 256, reach = -1;
            uint32_t core_add = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const int32_t l = level_table[sums[ch] >> shift];
                if (l > min_level) {
                    amounts[ch] = state.group_amount + l * groups;
                    core = l < core ? l : core;
                    reach = l + rim_width > reach ? l + rim_width : reach;
                    core_add |= 0xFFu << (8 * ch);
                } else {
                    amounts[ch] = state.group_amount + no_dot_row * groups;
                }
            }
            if (reach < 0)
                continue;
            const int32_t core_groups = state.first_group[core];
            const int32_t reach_groups = state.first_group[reach];

            uint32_t* centre = target + yc * W + xc;
            if (yc < 6 || yc + 5 >= H || xc < 6 || xc + 5 >= W) {
                // The kernel reaches past the frame: every entry is bounds-tested.
                for (int32_t g = 0; g < reach_groups; ++g) {
                    const uint32_t add = uint32_t(amounts[0][g]) | uint32_t(amounts[1][g]) << 8 |
                                         uint32_t(amounts[2][g]) << 16 |
                                         uint32_t(amounts[3][g]) << 24;
                    for (int32_t e = state.group_start[g]; e < state.group_start[g + 1]; ++e) {
                        const int32_t x = xc + state.entry_dx[e], y = yc + state.entry_dy[e];
                        if (x < 0 || x >= W || y < 0 || y >= H)
                            continue;
                        uint32_t& p = target[y * W + x];
                        p = add_saturated(p, add);
                    }
                }
                continue;
            }

            // Closer than the lowest dot's level every dot adds 255 (its core): those
            // groups, a first run of the entries, take one OR of the same word.
            const int32_t* e = state.entry_bytes;
            for (const int32_t* end = e + state.group_start[core_groups]; e != end; ++e)
                pixel_at(centre, *e) |= core_add;
            // Then a group at a time, up to where every dot has ended (the pixels past it
            // would only be added 0).
            for (int32_t g = core_groups; g < reach_groups; ++g) {
                const uint32_t add = uint32_t(amounts[0][g]) | uint32_t(amounts[1][g]) << 8 |
                                     uint32_t(amounts[2][g]) << 16 | uint32_t(amounts[3][g]) << 24;
                const int32_t* end = state.entry_bytes + state.group_start[g + 1];
                if (!has_partial_byte(add)) {
                    // Every byte adds 0 or 255: the saturating sum is the byte itself or
                    // 255, which an OR gives at once.
                    for (; e != end; ++e)
                        pixel_at(centre, *e) |= add;
                } else {
                    for (; e != end; ++e) {
                        uint32_t& p = pixel_at(centre, *e);
                        p = add_saturated(p, add);
                    }
                }
            }
        }
    }
}
