// Byte-wise comparison of two words, four bytes at once: for steps that move each channel
// of a pixel word (or each byte of a frame) on its own. Header only, no state.
#pragma once
#include <cstdint>

// The top bit of every byte of a where that byte, taken unsigned, is below the same byte
// of b; all other bits 0. Per byte, 0x80 + (a & 0x7F) - (b & 0x7F) never borrows from its
// neighbour, and its top bit says whether a's low seven bits are at least b's; with the
// bytes' own top bits that decides a < b.
constexpr uint32_t bytes_below(uint32_t a, uint32_t b)
{
    const uint32_t low_at_least = (a | 0x80808080u) - (b & 0x7F7F7F7Fu);
    return ((b & ~a) | ~((a ^ b) | low_at_least)) & 0x80808080u;
}

// The top bit of every byte where a and b differ.
constexpr uint32_t bytes_differ(uint32_t a, uint32_t b)
{
    const uint32_t x = a ^ b;
    return (((x & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | x) & 0x80808080u;
}
