// Block copies: memcpy, or on 32-bit PowerPC unrolled loops through the floating-point
// or the integer registers.
#include "gfx/block_copy.h"

#include <cstdint>
#include <cstring>

#include "gfx/altivec.h"

#ifdef VESKARRA_BLOCK_COPY_LOOPS

namespace {

// A doubleword moved through a floating-point register: lfd and stfd move the 64 bits as
// they are (no conversion, every NaN kept), so any bytes pass unchanged.
typedef double __attribute__((may_alias)) doubleword;
typedef uint32_t __attribute__((may_alias)) word;

// Below this, the loops' set-up is not worth it.
constexpr size_t large_block = 64;

#ifdef VESKARRA_ALTIVEC
// Asked once before main (a copy made before that takes the plain loops): the parallax
// scene copies 1200 short bands a frame.
const bool vectors = have_altivec();
#endif

// `count` units (doublewords or words) eight a step: all eight loaded, then stored.
template <typename unit> void copy_units(unit* d, const unit* s, size_t count)
{
    for (; count >= 8; count -= 8, d += 8, s += 8) {
        const unit a = s[0], b = s[1], c = s[2], e = s[3];
        const unit f = s[4], g = s[5], h = s[6], k = s[7];
        d[0] = a;
        d[1] = b;
        d[2] = c;
        d[3] = e;
        d[4] = f;
        d[5] = g;
        d[6] = h;
        d[7] = k;
    }
    for (; count > 0; --count)
        *d++ = *s++;
}

// The few bytes before or after the loops; most blocks have none.
void copy_bytes(uint8_t* d, const uint8_t* s, size_t count)
{
    if (count != 0)
        std::memcpy(d, s, count);
}

}   // namespace

void copy_block(void* dst, const void* src, size_t bytes)
{
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    if (bytes < large_block) {
        std::memcpy(d, s, bytes);
        return;
    }
#ifdef VESKARRA_ALTIVEC
    // With AltiVec, blocks that start on 16 bytes go sixteen bytes a load and a store,
    // up to their last 64; the rest is still on 16 bytes and takes the doublewords.
    if ((reinterpret_cast<uintptr_t>(d) | reinterpret_cast<uintptr_t>(s)) % 16 == 0 && vectors) {
        const size_t done = copy_block_altivec(d, s, bytes);
        d += done;
        s += done;
        bytes -= done;
    }
#endif
    const uintptr_t d_place = reinterpret_cast<uintptr_t>(d) % 8;
    const uintptr_t s_place = reinterpret_cast<uintptr_t>(s) % 8;
    if (d_place % 4 != s_place % 4) {
        std::memcpy(d, s, bytes);
        return;
    }
    // Up to the first word (both ends are the same distance from one).
    const size_t head = (4 - d_place % 4) % 4;
    copy_bytes(d, s, head);
    d += head;
    s += head;
    bytes -= head;
    if (d_place == s_place) {
        // The same place in a doubleword: one word more, if needed, reaches the first.
        if (reinterpret_cast<uintptr_t>(d) % 8 != 0) {
            std::memcpy(d, s, 4);
            d += 4;
            s += 4;
            bytes -= 4;
        }
        copy_units(reinterpret_cast<doubleword*>(d), reinterpret_cast<const doubleword*>(s),
                   bytes / 8);
        copy_bytes(d + (bytes & ~size_t(7)), s + (bytes & ~size_t(7)), bytes % 8);
        return;
    }
    copy_units(reinterpret_cast<word*>(d), reinterpret_cast<const word*>(s), bytes / 4);
    copy_bytes(d + (bytes & ~size_t(3)), s + (bytes & ~size_t(3)), bytes % 4);
}

#endif
