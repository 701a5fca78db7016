// The AltiVec loops of gfx/altivec.h, compiled with -maltivec: called only once
// have_altivec() said yes. Deliberately includes no header with inline functions (see
// the header), and takes every size as an argument or a literal.
#include "gfx/altivec.h"

#include <altivec.h>

namespace {

typedef __vector unsigned int word_vector;    // four pixel words
typedef __vector unsigned char byte_vector;   // sixteen bytes

}   // namespace

// Four work pixels a load: merged with themselves they are the eight screen words of two
// rows, stored four at a time.
void scale_2x_altivec(const uint32_t* frame, uint8_t* screen_pixels, int pitch_bytes)
{
    for (int y = 0; y < 240; ++y) {
        const word_vector* src = reinterpret_cast<const word_vector*>(frame + y * 320);
        word_vector* upper = reinterpret_cast<word_vector*>(
            screen_pixels + static_cast<size_t>(2 * y) * static_cast<size_t>(pitch_bytes));
        word_vector* lower = reinterpret_cast<word_vector*>(
            screen_pixels + static_cast<size_t>(2 * y + 1) * static_cast<size_t>(pitch_bytes));
        for (int x = 0; x < 80; ++x) {
            const word_vector four = src[x];
            const word_vector first = vec_mergeh(four, four), second = vec_mergel(four, four);
            upper[2 * x] = first;
            upper[2 * x + 1] = second;
            lower[2 * x] = first;
            lower[2 * x + 1] = second;
        }
    }
}

void reverse_words_altivec(uint32_t* words, int count)
{
    const byte_vector reverse = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
    word_vector* v = reinterpret_cast<word_vector*>(words);
    for (int k = 0; k < count / 4; ++k)
        v[k] = vec_perm(v[k], v[k], reverse);
}

size_t copy_block_altivec(void* dst, const void* src, size_t bytes)
{
    word_vector* d = static_cast<word_vector*>(dst);
    const word_vector* s = static_cast<const word_vector*>(src);
    const size_t steps = bytes / 64;
    for (size_t k = 0; k < steps; ++k, d += 4, s += 4) {
        const word_vector a = s[0], b = s[1], c = s[2], e = s[3];
        d[0] = a;
        d[1] = b;
        d[2] = c;
        d[3] = e;
    }
    return steps * 64;
}
