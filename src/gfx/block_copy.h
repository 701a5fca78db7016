// Copies of large blocks (frames, picture rows, grey layers) that are as fast as the
// machine allows: the C library's memcpy where it is fast, loops of our own where it is
// not. No state.
#pragma once
#include <cstddef>
#include <cstring>

// copy_block(dst, src, bytes) copies `bytes` bytes from `src` to `dst`, which must not
// overlap: the same as memcpy. On 32-bit PowerPC with floating-point registers, blocks
// whose ends share their place in a doubleword go eight bytes a load and a store through
// those registers, other blocks of words a word at a time, eight per step: there the C
// library's memcpy takes about four instructions a word. On a G4, blocks on 16 bytes go
// sixteen at a time through AltiVec (gfx/altivec.h). Elsewhere it is memcpy.
#if defined(__powerpc__) && !defined(__powerpc64__) && !defined(__NO_FPRS__)
#define VESKARRA_BLOCK_COPY_LOOPS 1
void copy_block(void* dst, const void* src, size_t bytes);
#else
inline void copy_block(void* dst, const void* src, size_t bytes) { std::memcpy(dst, src, bytes); }
#endif
