// The software mixer: the sample table, one request and one voice per channel, and the
// renderer that adds the voices into the device's interleaved stereo 16-bit buffer.
// Owns: sample entries, requests, voices, current_request, mix_channels, master_volume,
// mix_rate.
#include "audio/mixer.h"

#include <cmath>
#include <cstring>

#include "audio/audio_format.h"
#include "player/sound_driver.h"

namespace {

struct sample_entry {
    const int8_t* data;   // first byte inside the module image, not owned
    uint32_t length;
    uint32_t loop_start;
    uint32_t loop_end;   // inclusive; may lie past length (the loop reads on into the image)
    int looped;
};

constexpr mixer_voice idle_voice = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 1, 1};

struct mixer_state;
extern mixer_state mixer;

// The start values are the default member values; there is one mixer_state, `mixer`, so
// current_request may name its discarded request.
struct mixer_state {
    sample_entry samples[mixer_max_samples] = {};
    mixer_voice requests[mixer_max_channels] = {};
    mixer_voice voices[mixer_max_channels] = {};
    // Takes the operations aimed at channels outside the tables; never rendered.
    mixer_voice discarded_request = idle_voice;
    // No channel chosen yet: operations go nowhere.
    mixer_voice* current_request = &mixer.discarded_request;
    int mix_channels = 4;
    int master_volume = 63;
    int mix_rate = output_rate;
};

mixer_state mixer;

// --- voice operations (through sound_driver) ---

int mixer_add_sample(int index, const int8_t* data, int length, int loop_start, int loop_end,
                     int looped)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(mixer_max_samples))
        return 1;
    sample_entry& s = mixer.samples[index];
    s.data = data;
    s.length = static_cast<uint32_t>(length);
    s.loop_start = static_cast<uint32_t>(loop_start);
    s.loop_end = static_cast<uint32_t>(loop_end);
    s.looped = looped;
    return 1;
}

void mixer_select_channel(int channel)
{
    if (static_cast<uint32_t>(channel) < static_cast<uint32_t>(mixer_max_channels))
        mixer.current_request = &mixer.requests[channel];
    else
        mixer.current_request = &mixer.discarded_request;
}

void mixer_set_sample(int index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(mixer_max_samples))
        return;
    const sample_entry& s = mixer.samples[index];
    mixer_voice& r = *mixer.current_request;
    r.sample = index;
    r.data = s.data;
    r.length = s.length;
    r.loop_start = s.loop_start;
    r.loop_end = s.loop_end;
    r.looped = s.looped;
}

void mixer_set_channels(int count)
{
    mixer.mix_channels = count > mixer_max_channels ? mixer_max_channels : count;
}

void mixer_set_position(uint32_t offset)
{
    mixer_voice& r = *mixer.current_request;
    if (offset > r.loop_end)
        r.looped = 0;
    if (offset < r.length) {
        r.position = offset;
        r.fraction = 0;
        r.position_set = 1;
    }
}

void mixer_set_volume(int volume) { mixer.current_request->volume = volume; }

void mixer_set_panning(int pan) { mixer.current_request->panning = pan; }

void mixer_set_master_volume(int volume) { mixer.master_volume = volume > 252 ? 252 : volume; }

// Step per output frame, 32.32: the whole part from two truncating integer divisions, the
// fraction from the double quotient, kept to 24 bits and shifted into the upper bits.
// A negative period yields the bit patterns of a negative step: the voice runs backwards.
void mixer_set_period(int period)
{
    mixer_voice& r = *mixer.current_request;
    r.step_set = 1;
    if (period == 0 || mixer.mix_rate <= 0) {
        r.step = 0;
        r.step_fraction = 0;
        return;
    }
    int32_t whole = (period_clock_hz / period) / mixer.mix_rate;
    double quotient = double{period_clock_hz} / (static_cast<double>(period) * mixer.mix_rate);
    double int_part;
    double frac_part = std::modf(quotient, &int_part);
    int32_t frac24 = static_cast<int32_t>(frac_part * 16777216.0);
    r.step = static_cast<uint32_t>(whole);
    r.step_fraction = static_cast<uint32_t>(frac24) << 8;
}

// --- rendering ---
//
// The voices are rendered in chunks of up to mix_chunk frames. Each chunk is summed, voice
// after voice, into 64-bit words of both channels of a frame, and each frame is written
// once: adding the voices one by one modulo 2^16 gives the same samples as adding their
// sum once. Within a voice, the frames before its next loop wrap or sample end are counted
// first and mixed as one straight run; only the frame that wraps or ends takes the
// per-frame rule.

constexpr int mix_chunk = 512;
constexpr uint64_t no_event = ~uint64_t(0);
// Added to a frame word before its halves are split: 2^31 in the left half makes any sum of
// left products of up to 32 voices (each within +-2^22) non-negative there, so the right
// half is exact; and 2^31 is 0 modulo 2^16, so it vanishes from the left sample.
constexpr uint64_t frame_bias = uint64_t(1) << 31;

// Both gains of a voice in one 64-bit factor, left in the low half and right in the high
// half, each reduced to a signed 16-bit value (s * gain modulo 2^16 only depends on gain
// modulo 2^16). A byte times this factor is then both products at once, exactly.
uint64_t packed_gains(uint32_t left_gain, uint32_t right_gain)
{
    const int64_t left = int16_t(uint16_t(left_gain));
    const int64_t right = int16_t(uint16_t(right_gain));
    return uint64_t(left) + (uint64_t(right) << 32);
}

// Frames that can be mixed straight from the 32.32 position `p` with the 32.32 step `d`
// (both modulo 2^64; a step above 2^63 runs backwards) before one whose whole position
// lies past `last`, the highest byte index that needs no wrap or end. Counts only frames
// certain to need neither: 0 means "take the next frame by the per-frame rule".
uint64_t frames_before_event(uint64_t p, uint64_t d, uint32_t last)
{
    if (last == 0xFFFFFFFFu)
        return no_event;   // no whole position lies past it
    const uint64_t limit = (uint64_t(last) + 1) << 32;
    if (d < (uint64_t(1) << 63)) {   // forward or still
        if (p >= limit)
            return 0;
        if (d == 0)
            return no_event;
        return (limit - 1 - p) / d;   // frames j with p + j * d < limit
    }
    // Backward: positions fall from p and stay at or below it until they pass below 0.
    if ((p >> 32) > last)
        return 0;
    return p / (0 - d);
}

// Adds `frames` frames of one voice into `sum` (or only advances it when sum is null); the
// first voice of a chunk stores instead of adding. Returns the frames it covered: fewer
// than `frames` when the one-shot voice ended. Positions are 32.32 byte indexes; the
// position advances before the byte is read.
template <bool store> int mix_voice(mixer_voice& v, uint64_t* sum, int frames, uint64_t gains)
{
    const int8_t* const data = v.data;
    const uint64_t d = (uint64_t(v.step) << 32) | v.step_fraction;
    const uint32_t last = v.looped ? v.loop_end : v.length - 1;
    uint64_t p = (uint64_t(v.position) << 32) | v.fraction;
    int f = 0;
    while (f < frames) {
        const uint64_t straight = frames_before_event(p, d, last);
        if (straight == 0) {
            // The per-frame rule: advance, then wrap the loop or end the one-shot voice.
            p += d;
            uint32_t position = uint32_t(p >> 32);
            if (v.looped) {
                if (position > v.loop_end) {
                    position = v.loop_start + 1;
                    p = (uint64_t(position) << 32) | uint32_t(p);
                }
            } else if (position >= v.length) {
                v.volume = 0;
                v.position = 0;
                v.fraction = uint32_t(p);
                v.step = 0;
                v.step_fraction = 0;
                return f;
            }
            if (sum) {
                const uint64_t product = uint64_t(int64_t(data[position])) * gains;
                sum[f] = store ? product : sum[f] + product;
            }
            ++f;
            continue;
        }
        const int run = straight < uint64_t(frames - f) ? int(straight) : frames - f;
        if (sum) {
            // The 32.32 addition in two 32-bit halves with the carry: fraction, then whole.
            uint32_t fraction = uint32_t(p), position = uint32_t(p >> 32);
            const uint32_t step_fraction = uint32_t(d), step = uint32_t(d >> 32);
            uint64_t* out = sum + f;
            auto one_frame = [&](uint64_t* at) {
                const uint32_t next = fraction + step_fraction;
                position += step + (next < fraction ? 1u : 0u);
                fraction = next;
                const uint64_t product = uint64_t(int64_t(data[position])) * gains;
                *at = store ? product : *at + product;
            };
            // Two frames a pass: half the loop's own instructions.
            for (int pairs = run >> 1; pairs > 0; --pairs, out += 2) {
                one_frame(out);
                one_frame(out + 1);
            }
            if (run & 1)
                one_frame(out);
            p = (uint64_t(position) << 32) | fraction;
        } else {
            p += uint64_t(run) * d;
        }
        f += run;
    }
    v.position = uint32_t(p >> 32);
    v.fraction = uint32_t(p);
    return frames;
}

}   // namespace

void mixer_register()
{
    sound_driver.add_sample = mixer_add_sample;
    sound_driver.select_channel = mixer_select_channel;
    sound_driver.set_sample = mixer_set_sample;
    sound_driver.set_channels = mixer_set_channels;
    sound_driver.set_position = mixer_set_position;
    sound_driver.set_volume = mixer_set_volume;
    sound_driver.set_panning = mixer_set_panning;
    sound_driver.set_master_volume = mixer_set_master_volume;
    sound_driver.set_period = mixer_set_period;
}

void mixer_init(int rate, int)
{
    mixer.mix_rate = rate;
    for (int c = 0; c < mixer_max_channels; ++c) {
        mixer.requests[c] = idle_voice;
        mixer.voices[c] = idle_voice;
    }
    // Length too: an entry keeps no stale length beside its null data.
    for (sample_entry& s : mixer.samples)
        s = sample_entry{nullptr, 0, 0, 0, 0};
}

void mixer_render(int16_t* stream, int frames)
{
    if (mixer.mix_channels <= 0)
        return;
    const int channels = mixer.mix_channels;
    for (int c = 0; c < channels; ++c) {
        mixer_voice& r = mixer.requests[c];
        mixer_voice& v = mixer.voices[c];
        const mixer_voice before = v;
        v = r;
        if (r.position_set) {
            r.position_set = 0;
        } else {
            v.position = before.position;
            v.fraction = before.fraction;
        }
        if (r.step_set) {
            r.step_set = 0;
        } else {
            v.step = before.step;
            v.step_fraction = before.step_fraction;
        }
    }
    const uint32_t master = static_cast<uint32_t>(mixer.master_volume);
    uint64_t gains[mixer_max_channels];
    for (int c = 0; c < channels; ++c) {
        const mixer_voice& v = mixer.voices[c];
        // (master * volume * pan >> 7) / 63, unsigned and truncating: the same as / 8064.
        const uint32_t volume = static_cast<uint32_t>(v.volume);
        const uint32_t pan = static_cast<uint32_t>(v.panning);
        const uint32_t left_gain = ((master * volume * pan) >> 7) / 63;
        const uint32_t right_gain = ((master * volume * (255u - pan)) >> 7) / 63;
        gains[c] = packed_gains(left_gain, right_gain);
    }
    uint16_t* out = reinterpret_cast<uint16_t*>(stream);
    uint64_t sum[mix_chunk];
    for (int done = 0; done < frames;) {
        const int n = frames - done < mix_chunk ? frames - done : mix_chunk;
        bool mixed = false;
        for (int c = 0; c < channels; ++c) {
            mixer_voice& v = mixer.voices[c];
            // A voice that ended in an earlier chunk has volume 0 and stays silent.
            if (v.length == 0 || v.volume == 0 || v.data == nullptr)
                continue;
            if (!out) {
                mix_voice<false>(v, nullptr, n, gains[c]);
            } else if (!mixed) {
                for (int f = mix_voice<true>(v, sum, n, gains[c]); f < n; ++f)
                    sum[f] = 0;
                mixed = true;
            } else {
                mix_voice<false>(v, sum, n, gains[c]);
            }
        }
        if (mixed) {
            // Sums wrap modulo 2^16: the left sum is the low half, the right sum the high
            // half once the bias keeps the left half from borrowing.
            auto write_frame = [&](int f) {
                const uint64_t both = sum[f];
                out[2 * f] = uint16_t(out[2 * f] + uint32_t(both));
                out[2 * f + 1] = uint16_t(out[2 * f + 1] + uint32_t((both + frame_bias) >> 32));
            };
            int f = 0;
            for (; f + 2 <= n; f += 2) {
                write_frame(f);
                write_frame(f + 1);
            }
            if (f < n)
                write_frame(f);
        }
        if (out)
            out += 2 * n;
        done += n;
    }
}

void mixer_reset_state() { mixer = mixer_state{}; }

const mixer_voice& mixer_voice_of(int channel) { return mixer.voices[channel]; }
const mixer_voice& mixer_request_of(int channel) { return mixer.requests[channel]; }
int mixer_channel_count() { return mixer.mix_channels; }
int mixer_master_volume() { return mixer.master_volume; }
