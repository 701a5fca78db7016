// The mixer against a plain reference written from its rule: the same requests and voices
// rendered frame by frame, one voice at a time, each sample wrapped as it is added. Random voices
// (lengths, loops reaching past the sample, one-shots, steps forward, still and backward, volumes
// and pannings outside the usual range, master volumes) over many stretches, with and
// without a stream, must give the same samples and leave the same voices.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "player/sound_driver.h"

namespace {

// ---- the reference -----------------------------------------------------------------------
// Written from the mixer's rule, not from its code: the play position and the step are the
// 32.32 fixed-point numbers they stand for, added in 64 bits; a gain is the product over
// 8064; a sample is the exact sum taken modulo 2^16. One voice at a time, frame by frame.

struct reference_mixer {
    mixer_voice requests[mixer_max_channels];
    mixer_voice voices[mixer_max_channels];
    int channels;
    int master;
};

reference_mixer snapshot()
{
    reference_mixer m;
    for (int c = 0; c < mixer_max_channels; ++c) {
        m.requests[c] = mixer_request_of(c);
        m.voices[c] = mixer_voice_of(c);
    }
    m.channels = mixer_channel_count();
    m.master = mixer_master_volume();
    return m;
}

uint64_t fixed_point(uint32_t whole, uint32_t fraction) { return uint64_t(whole) << 32 | fraction; }

// (master x volume x panning) in unsigned 32-bit arithmetic, over 128 x 63.
uint32_t gain(int master, int volume, uint32_t panning)
{
    return uint32_t(master) * uint32_t(volume) * panning / 8064u;
}

// value + s x gain, modulo 2^16, as a signed 16-bit word.
int16_t add_wrapped(int16_t value, int s, uint32_t gain)
{
    const int64_t exact = int64_t(value) + int64_t(s) * int64_t(gain);
    return int16_t(uint16_t(uint64_t(exact) & 0xFFFFu));
}

void reference_voice(mixer_voice& v, int16_t* out, int frames, uint32_t left_gain,
                     uint32_t right_gain)
{
    uint64_t at = fixed_point(v.position, v.fraction);
    const uint64_t step = fixed_point(v.step, v.step_fraction);
    for (int f = 0; f < frames; ++f) {
        at += step;   // modulo 2^64: the fraction's carry goes into the whole part
        uint32_t whole = uint32_t(at >> 32);
        if (v.looped && whole > v.loop_end) {
            whole = v.loop_start + 1;   // whatever the overshoot; the fraction stays
            at = fixed_point(whole, uint32_t(at));
        } else if (!v.looped && whole >= v.length) {
            // Past the end of a one-shot: silent and still, this frame included.
            v.volume = 0;
            v.position = 0;
            v.fraction = uint32_t(at);
            v.step = 0;
            v.step_fraction = 0;
            return;
        }
        if (out) {
            const int s = v.data[whole];
            out[2 * f] = add_wrapped(out[2 * f], s, left_gain);
            out[2 * f + 1] = add_wrapped(out[2 * f + 1], s, right_gain);
        }
    }
    v.position = uint32_t(at >> 32);
    v.fraction = uint32_t(at);
}

void reference_render(reference_mixer& m, int16_t* stream, int frames)
{
    if (m.channels <= 0)
        return;
    // Every request into its voice; position and step only when set since the last copy.
    for (int c = 0; c < m.channels; ++c) {
        mixer_voice& r = m.requests[c];
        mixer_voice& v = m.voices[c];
        const uint32_t position = v.position, fraction = v.fraction;
        const uint32_t step = v.step, step_fraction = v.step_fraction;
        v = r;
        if (!r.position_set)
            v.position = position, v.fraction = fraction;
        if (!r.step_set)
            v.step = step, v.step_fraction = step_fraction;
        r.position_set = 0;
        r.step_set = 0;
    }
    for (int c = 0; c < m.channels; ++c) {
        mixer_voice& v = m.voices[c];
        const uint32_t pan = uint32_t(v.panning);
        const uint32_t left_gain = gain(m.master, v.volume, pan);
        const uint32_t right_gain = gain(m.master, v.volume, 255u - pan);
        // A voice with no sample bytes is skipped too: nothing to read.
        if (v.length == 0 || v.volume == 0 || v.data == nullptr)
            continue;
        reference_voice(v, stream, frames, left_gain, right_gain);
    }
}

// Field by field: the records may hold padding.
std::string voice_difference(const mixer_voice& a, const mixer_voice& b)
{
    std::string d;
    auto field = [&](const char* name, long long x, long long y) {
        if (x != y)
            d += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
    };
    if (a.data != b.data)
        d += "data; ";
    field("sample", a.sample, b.sample);
    field("volume", a.volume, b.volume);
    field("fraction", a.fraction, b.fraction);
    field("position", a.position, b.position);
    field("step_fraction", a.step_fraction, b.step_fraction);
    field("step", a.step, b.step);
    field("loop_start", a.loop_start, b.loop_start);
    field("loop_end", a.loop_end, b.loop_end);
    field("looped", a.looped, b.looped);
    field("length", a.length, b.length);
    field("panning", a.panning, b.panning);
    field("step_set", a.step_set, b.step_set);
    field("position_set", a.position_set, b.position_set);
    return d;
}

// ---- random voices -------------------------------------------------------------------------

struct random_source {
    uint32_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// Room for every sample with its loop reaching past it: each sample's bytes lie inside.
constexpr int sample_room = 4200;
constexpr int bank_size = mixer_max_samples * sample_room;

void add_random_samples(random_source& rnd, std::vector<int8_t>& bank)
{
    for (int8_t& b : bank)
        b = int8_t(rnd.next() >> 24);
    for (int n = 1; n < mixer_max_samples; ++n) {
        const int kind = rnd.below(8);
        const int length = kind == 0 ? 0 : kind == 1 ? rnd.between(1, 4) : rnd.between(5, 3000);
        int loop_start = rnd.between(0, length + 4);
        int loop_end = loop_start + rnd.between(0, 600);
        if (rnd.below(4) == 0)   // the loop to the sample's end, as many modules have it
            loop_start = length > 2 ? rnd.between(0, length - 2) : 0, loop_end = length;
        if (loop_end > sample_room - 2)
            loop_end = sample_room - 2;
        const int looped = rnd.below(3) != 0 ? 1 : 0;
        sound_driver.add_sample(n, bank.data() + size_t(n) * sample_room, length, loop_start,
                                loop_end, looped);
    }
}

int random_period(random_source& rnd)
{
    switch (rnd.below(9)) {
    case 0:
        return 0;   // still
    case 1:
        return rnd.between(1, 30);   // several bytes a frame
    case 2:
        return -rnd.between(1, 900);   // backwards (deep vibrato below 31)
    case 3:
        return rnd.between(3000, 40000);   // very slow
    default:
        return rnd.between(100, 1000);   // the usual notes
    }
}

// One stretch's worth of voice operations on random channels.
void random_operations(random_source& rnd)
{
    for (int k = rnd.below(12); k > 0; --k) {
        sound_driver.select_channel(rnd.below(8));
        switch (rnd.below(7)) {
        case 0:
            sound_driver.set_sample(rnd.below(mixer_max_samples));
            break;
        case 1:
            sound_driver.set_period(random_period(rnd));
            break;
        case 2:
            sound_driver.set_position(rnd.below(5) == 0 ? rnd.next() : uint32_t(rnd.below(3200)));
            break;
        case 3:
            sound_driver.set_volume(rnd.below(6) == 0 ? rnd.between(-300, 300)
                                                      : rnd.between(0, 64));
            break;
        case 4:
            sound_driver.set_panning(rnd.below(8) == 0 ? rnd.between(-50, 400)
                                                       : rnd.between(0, 255));
            break;
        default:   // a note: sample, volume, period and position together
            sound_driver.set_sample(rnd.between(1, mixer_max_samples - 1));
            sound_driver.set_volume(rnd.between(1, 64));
            sound_driver.set_period(random_period(rnd));
            sound_driver.set_position(uint32_t(rnd.below(40)));
            break;
        }
    }
}

TEST(mixer_reference, fast_mixer_matches_the_reference_on_random_voices)
{
    std::vector<int8_t> bank(bank_size);
    random_source rnd{0x2545F491u};
    for (int trial = 0; trial < 120; ++trial) {
        sound_driver_reset();
        mixer_reset_state();
        mixer_register();
        // The last rate makes steps of whole and half bytes: positions hit loop ends exactly.
        const int rates[] = {44100, 22050, 3546836};
        mixer_init(rates[trial % 3], 4096);
        const int masters[] = {64, 64, 252, 300, 1, 0, -5};
        sound_driver.set_master_volume(masters[rnd.below(7)]);
        sound_driver.set_channels(trial % 5 == 0 ? rnd.between(-1, 8) : rnd.between(1, 8));
        add_random_samples(rnd, bank);
        for (int stretch = 0; stretch < 12; ++stretch) {
            random_operations(rnd);
            const int frames = rnd.below(10) == 0 ? rnd.between(0, 3) : rnd.between(1, 2500);
            const bool null_stream = rnd.below(4) == 0;
            // Loud, random starting samples: sums wrap around on the way.
            std::vector<int16_t> expected(size_t(frames) * 2 + 2);
            for (int16_t& s : expected)
                s = int16_t(rnd.next());
            std::vector<int16_t> got = expected;
            reference_mixer reference = snapshot();
            reference_render(reference, null_stream ? nullptr : expected.data(), frames);
            mixer_render(null_stream ? nullptr : got.data(), frames);
            const std::string where = "trial " + std::to_string(trial) + " stretch " +
                                      std::to_string(stretch) + " frames " + std::to_string(frames);
            ASSERT_TRUE(expected == got) << where;   // the word after the last frame included
            for (int c = 0; c < mixer_max_channels; ++c) {
                ASSERT_EQ("", voice_difference(reference.voices[c], mixer_voice_of(c)))
                    << where << " voice " << c;
                ASSERT_EQ("", voice_difference(reference.requests[c], mixer_request_of(c)))
                    << where << " request " << c;
            }
        }
    }
}

// Corners a random table may miss, each rendered in one stretch and in many short ones.
TEST(mixer_reference, wraps_ends_and_wrapping_positions_match_the_reference)
{
    // At this rate period 1 steps exactly one byte a frame and period 2 half a byte, so
    // positions land exactly on loop ends and sample ends.
    constexpr int unit_rate = 3546836;
    struct corner {
        const char* name;
        int rate, length, loop_start, loop_end, looped, period, volume, panning;
        uint32_t position;
    };
    const corner corners[] = {
        {"steps of exactly one byte through a loop", unit_rate, 100, 20, 80, 1, 1, 64, 100, 0},
        {"half-byte steps to the end of a one-shot", unit_rate, 300, 0, 0, 0, 2, 64, 30, 0},
        {"steps of exactly one byte backwards", unit_rate, 100, 20, 80, 1, -1, 64, 100, 50},
        {"loop of one byte", 44100, 100, 50, 51, 1, 400, 64, 127, 10},
        {"loop start at the loop end", 44100, 100, 60, 60, 1, 300, 64, 0, 0},
        {"loop to the byte after the sample", 44100, 64, 0, 64, 1, 113, 64, 255, 0},
        {"step of several bytes overshooting the loop end", 44100, 300, 10, 290, 1, 3, 64, 64, 0},
        {"one-shot ending exactly on its last byte", 44100, 256, 0, 0, 0, 856, 64, 192, 0},
        {"one-shot backwards through 0", 44100, 256, 0, 0, 0, -200, 64, 127, 200},
        {"loop backwards through 0", 44100, 256, 100, 200, 1, -150, 64, 127, 150},
        {"loop backwards with a huge step", 44100, 256, 100, 200, 1, -1, 64, 127, 150},
        {"still voice", 44100, 10, 0, 0, 0, 0, 64, 127, 5},
        {"gains past 16 bits from a wild volume", 44100, 500, 0, 500, 1, 428, -7, 200, 0},
    };
    for (const corner& c : corners) {
        for (int stretch_frames : {5000, 37, 1}) {
            std::vector<int8_t> bytes(size_t(c.length) + 2);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = int8_t(i * 37 + 11);
            sound_driver_reset();
            mixer_reset_state();
            mixer_register();
            mixer_init(c.rate, 4096);
            sound_driver.set_master_volume(252);
            sound_driver.set_channels(2);
            sound_driver.add_sample(1, bytes.data(), c.length, c.loop_start, c.loop_end, c.looped);
            for (int ch = 0; ch < 2; ++ch) {   // the same voice twice: loud sums wrap
                sound_driver.select_channel(ch);
                sound_driver.set_sample(1);
                sound_driver.set_volume(c.volume);
                sound_driver.set_panning(c.panning);
                sound_driver.set_period(c.period);
                sound_driver.set_position(c.position);
            }
            for (int done = 0; done < 5000; done += stretch_frames) {
                std::vector<int16_t> expected(size_t(stretch_frames) * 2, 0);
                std::vector<int16_t> got = expected;
                reference_mixer reference = snapshot();
                reference_render(reference, expected.data(), stretch_frames);
                mixer_render(got.data(), stretch_frames);
                ASSERT_TRUE(expected == got)
                    << c.name << ", stretches of " << stretch_frames << ", at frame " << done;
                ASSERT_EQ("", voice_difference(reference.voices[0], mixer_voice_of(0))) << c.name;
            }
        }
    }
}

}   // namespace
