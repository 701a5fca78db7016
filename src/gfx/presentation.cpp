// Presentation: byte-order swap of the work frame and its 2x2 doubling onto the screen.
#include "gfx/presentation.h"

#include <cstdint>
#include <cstring>

#include "gfx/altivec.h"
#include "gfx/frame.h"

void swap_pixel_bytes(uint32_t* frame, uint32_t rmask)
{
    if (rmask == 0x00FF0000u)
        return;
#ifdef VESKARRA_ALTIVEC
    if (reinterpret_cast<uintptr_t>(frame) % 16 == 0 && have_altivec()) {
        reverse_words_altivec(frame, frame_words);
        return;
    }
#endif
    // Two words a step: reversing all eight bytes also exchanges the two words, and the
    // rotation by 32 bits puts them back, each reversed in place, on either byte order.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(frame);
    for (int k = 0; k < frame_bytes; k += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + k, 8);
        v = __builtin_bswap64(v);
        v = v >> 32 | v << 32;
        std::memcpy(bytes + k, &v, 8);
    }
}

namespace {

// The screen is bytes to the callers; the doubling writes it a word at a time.
typedef uint32_t __attribute__((may_alias)) screen_word;

// One work pixel onto its pair of columns k of both screen rows.
inline void put_pair(screen_word* upper, screen_word* lower, int k, uint32_t w)
{
    upper[2 * k] = w;
    upper[2 * k + 1] = w;
    lower[2 * k] = w;
    lower[2 * k + 1] = w;
}

// One work row onto two screen rows, eight pixels a step: every pixel is read once and
// stored four times, with no row buffer and no copy (on PowerPC the C library's memcpy
// took three times as many instructions as the doubling itself). Written without loops
// over the eight, so a compiler that vectorises (x86-64) does, and one that does not
// still gets straight-line stores with fixed offsets.
void double_row(const uint32_t* __restrict src, screen_word* __restrict upper,
                screen_word* __restrict lower)
{
    for (int x = 0; x < frame_width; x += 8, src += 8, upper += 16, lower += 16) {
        const uint32_t a = src[0], b = src[1], c = src[2], d = src[3];
        const uint32_t e = src[4], f = src[5], g = src[6], h = src[7];
        put_pair(upper, lower, 0, a);
        put_pair(upper, lower, 1, b);
        put_pair(upper, lower, 2, c);
        put_pair(upper, lower, 3, d);
        put_pair(upper, lower, 4, e);
        put_pair(upper, lower, 5, f);
        put_pair(upper, lower, 6, g);
        put_pair(upper, lower, 7, h);
    }
}

static_assert(frame_width % 8 == 0, "double_row takes eight pixels a step");

// Any screen: each row is built in a buffer and copied, so neither the pixels nor the
// pitch need to be word-aligned.
void scale_2x_unaligned(const uint32_t* frame, uint8_t* screen_pixels, int pitch_bytes)
{
    for (int y = 0; y < frame_height; ++y) {
        const uint32_t* src = frame + y * frame_width;
        uint8_t* upper = screen_pixels + size_t(2 * y) * size_t(pitch_bytes);
        uint32_t row[2 * frame_width];
        for (int x = 0; x < frame_width; ++x) {
            row[2 * x] = src[x];
            row[2 * x + 1] = src[x];
        }
        std::memcpy(upper, row, sizeof row);
        std::memcpy(upper + pitch_bytes, row, sizeof row);
    }
}

}   // namespace

void scale_2x(const uint32_t* frame, uint8_t* screen_pixels, int pitch_bytes)
{
    // Screens are word-aligned in practice (SDL's 32-bit surfaces are); anything else
    // takes the byte-wise copies.
    if ((reinterpret_cast<uintptr_t>(screen_pixels) | uintptr_t(pitch_bytes)) % 4 != 0) {
        scale_2x_unaligned(frame, screen_pixels, pitch_bytes);
        return;
    }
#ifdef VESKARRA_ALTIVEC
    const uintptr_t places = reinterpret_cast<uintptr_t>(frame) |
                             reinterpret_cast<uintptr_t>(screen_pixels) | uintptr_t(pitch_bytes);
    if (places % 16 == 0 && have_altivec()) {
        scale_2x_altivec(frame, screen_pixels, pitch_bytes);
        return;
    }
#endif
    for (int y = 0; y < frame_height; ++y) {
        screen_word* upper =
            reinterpret_cast<screen_word*>(screen_pixels + size_t(2 * y) * size_t(pitch_bytes));
        screen_word* lower =
            reinterpret_cast<screen_word*>(screen_pixels + size_t(2 * y + 1) * size_t(pitch_bytes));
        double_row(frame + y * frame_width, upper, lower);
    }
}
