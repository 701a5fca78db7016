// The demo's random numbers: the sequence the Linux C library's rand() gives after
// srand(seed), computed here so that every platform draws the same numbers (the browser's
// C library has another generator). An additive lagged-Fibonacci generator over 31 words:
// the seed fills them by the multiplier 16807 modulo 2^31 - 1, the first 310 results are
// dropped, and each result is the sum of the words 31 and 3 steps back (modulo 2^32),
// halved. One sequence for the whole program, seeded with 1 at start as an unseeded
// process is. Header only.
#pragma once
#include <cstdint>

struct random_sequence {
    static constexpr int degree = 31;
    static constexpr int separation = 3;
    uint32_t words[degree] = {};
    int front = separation;   // the word that receives the sum
    int rear = 0;             // the word added to it

    constexpr void seed(uint32_t s)
    {
        int32_t word = s == 0 ? 1 : int32_t(s);
        words[0] = uint32_t(word);
        for (int i = 1; i < degree; ++i) {
            // 16807 * word modulo 2^31 - 1 without overflow (the quotient and remainder of
            // 2^31 - 1 by 16807 are 127773 and 2836).
            const int32_t hi = word / 127773, lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            words[i] = uint32_t(word);
        }
        front = separation;
        rear = 0;
        for (int k = 0; k < 10 * degree; ++k)
            next();
    }

    // 0 .. 2^31 - 1.
    constexpr int32_t next()
    {
        words[front] += words[rear];
        const int32_t result = int32_t(words[front] >> 1);
        front = front + 1 == degree ? 0 : front + 1;
        rear = rear + 1 == degree ? 0 : rear + 1;
        return result;
    }
};

constexpr random_sequence seeded_random_sequence(uint32_t s)
{
    random_sequence sequence;
    sequence.seed(s);
    return sequence;
}

// The program's one sequence, seeded at compile time: constant-initialised, so no start-up
// code runs for it and no draw tests a guard first.
inline random_sequence demo_random = seeded_random_sequence(1);

// srand(seed) and rand() of the Linux C library, on every platform.
inline void random_seed(uint32_t seed) { demo_random.seed(seed); }
inline int32_t random_next() { return demo_random.next(); }
