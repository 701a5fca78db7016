// Wrapping 32-bit integer arithmetic: sums, differences and products computed through
// uint32_t, so they wrap modulo 2^32 as plain 32-bit machine arithmetic does, without ever
// relying on signed overflow; and a remainder that is never negative. Header only, no state.
#pragma once
#include <cstdint>

// A 32-bit pattern read as a signed number (two's complement).
constexpr int32_t as_signed(uint32_t v) { return static_cast<int32_t>(v); }

constexpr int32_t wrap_add(int32_t a, int32_t b)
{
    return as_signed(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrap_sub(int32_t a, int32_t b)
{
    return as_signed(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t wrap_mul(int32_t a, int32_t b)
{
    return as_signed(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Milliseconds from the clock reading `stamp` to `now`, as the wrapping 32-bit difference:
// right across the clock's sign flip, negative while `stamp` lies ahead.
constexpr int32_t ms_since(int32_t now, int32_t stamp) { return wrap_sub(now, stamp); }

// v mod m in 0 .. m - 1 for m > 0 (floor division's remainder). Equal to the truncating
// v % m for v >= 0; for negative v it is that plus m.
constexpr int32_t floor_mod(int32_t v, int32_t m)
{
    const int32_t r = v % m;
    return r < 0 ? r + m : r;
}
