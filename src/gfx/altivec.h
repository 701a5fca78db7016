// AltiVec forms of the frame-wide loops, for the G4's vector unit, chosen at run time:
// every caller asks have_altivec() first and keeps its plain loop for every other
// processor (a G3 or a 603 has no AltiVec). Built only for 32-bit PowerPC, where
// VESKARRA_ALTIVEC is defined; the loops are compiled with -maltivec in a file of their own
// that includes nothing with inline functions, so no vector instruction can reach code
// that runs without the unit. No state but the one answer of have_altivec.
#pragma once
#ifdef VESKARRA_ALTIVEC
#include <cstddef>
#include <cstdint>

// Whether this processor has AltiVec, as the kernel says (asked once).
bool have_altivec();

// These need every address and the pitch to be multiples of 16 bytes.
// scale_2x's doubling of a 320x240 frame onto a 640x480 screen.
void scale_2x_altivec(const uint32_t* frame, uint8_t* screen_pixels, int pitch_bytes);
// The four bytes of each of `count` words reversed in place; `count` a multiple of 4.
void reverse_words_altivec(uint32_t* words, int count);
// Copies the first bytes / 64 * 64 bytes of a block and returns how many it copied.
size_t copy_block_altivec(void* dst, const void* src, size_t bytes);
#endif
