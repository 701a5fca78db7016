// The one digest of the project's outputs: 64-bit FNV-1a. Pixel words and sound samples
// are fed least significant byte first on any host, so a big-endian run gives the
// little-endian run's digests, and on a little-endian host the digest of words equals the
// digest of their bytes in memory. Header only, no state.
#pragma once
#include <cstddef>
#include <cstdint>

struct fnv_digest {
    uint64_t value = 0xCBF29CE484222325ull;

    void add_byte(uint8_t b) { value = (value ^ b) * 0x100000001B3ull; }
    void add_bytes(const void* data, size_t count)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t k = 0; k < count; ++k)
            add_byte(p[k]);
    }
    void add_words(const uint32_t* words, size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            const uint32_t v = words[k];
            add_byte(uint8_t(v));
            add_byte(uint8_t(v >> 8));
            add_byte(uint8_t(v >> 16));
            add_byte(uint8_t(v >> 24));
        }
    }
    void add_samples(const int16_t* samples, size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            const uint16_t v = uint16_t(samples[k]);
            add_byte(uint8_t(v));
            add_byte(uint8_t(v >> 8));
        }
    }
};
