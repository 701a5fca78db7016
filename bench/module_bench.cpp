// veskarra-bench-module: the replayer and the real mixer on two hand-made modules, one of
// 4 and one of 8 channels, where every channel plays a looped sample all the time (notes
// on every row, volumes and panning varied, loops of several lengths and one one-shot
// hit a row). Never a test; bench/module_bench.sh runs it natively and under callgrind.
//   veskarra-bench-module time [seconds] [runs]   CPU time, real stream and null stream
//   veskarra-bench-module play CHANNELS [seconds] one render to count under callgrind
//   veskarra-bench-module song FILE ORDERS        writes the 4-channel module as a file whose
//                                                 song is ORDERS entries long, for the
//                                                 capture tool's module mode
// Both print the FNV-1a digest of the sound, so before and after can be compared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_format.h"
#include "audio/mixer.h"
#include "base/digest.h"
#include "bench_clock.h"
#include "demo/reset.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/sound_driver.h"
#include "sys/virtual_host.h"

namespace {

constexpr int sample_count = 6;

// Builds a module of `channels` channels ("M.K." or "8CHN"), 4 patterns played in order
// over `orders` order entries (7.68 s each).
// Samples 1-5 are looped (loops of 64 to 3000 bytes, some starting inside the sample);
// sample 6 is a one-shot hit.
std::vector<uint8_t> make_bench_module(int channels, int orders = 4)
{
    const int patterns = 4;
    const int loop_words[sample_count] = {32, 250, 1500, 700, 96, 0};
    const int length_words[sample_count] = {32, 300, 1500, 900, 400, 1200};
    const size_t pattern_bytes = size_t(channels) * 256;
    size_t size = 1084 + patterns * pattern_bytes;
    for (int w : length_words)
        size += size_t(w) * 2;
    std::vector<uint8_t> m(size + 1024, 0);
    std::memcpy(&m[0], "bench loops", 11);
    uint32_t noise = 12345;
    size_t at = 1084 + patterns * pattern_bytes;
    for (int s = 0; s < sample_count; ++s) {
        uint8_t* h = &m[20 + size_t(s) * 30];
        h[22] = uint8_t(length_words[s] >> 8), h[23] = uint8_t(length_words[s]);
        h[24] = uint8_t(s == 2 ? 14 : 0);   // one sample with a finetune
        h[25] = uint8_t(64 - s * 4);
        const int start = length_words[s] - loop_words[s];
        h[26] = uint8_t(start >> 8), h[27] = uint8_t(start);
        const int loop = loop_words[s] ? loop_words[s] : 1;
        h[28] = uint8_t(loop >> 8), h[29] = uint8_t(loop);
        // Loud waveforms: the sums of several channels wrap around.
        for (int i = 0; i < length_words[s] * 2; ++i) {
            noise = noise * 1103515245u + 12345u;
            const int saw = (i * (s + 3)) % 256 - 128;
            m[at++] = uint8_t(s == 5 ? int8_t(noise >> 24) : int8_t(saw));
        }
    }
    m[950] = uint8_t(orders);
    for (int k = 0; k < orders; ++k)
        m[952 + size_t(k)] = uint8_t(k % patterns);
    std::memcpy(&m[1080], channels == 4 ? "M.K." : "8CHN", 4);
    static const int periods[] = {856, 678, 570, 453, 428, 339, 285, 226, 214, 170, 143, 113};
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < channels; ++c) {
                uint8_t* cell = &m[1084 + size_t(p) * pattern_bytes +
                                   size_t(row) * size_t(channels) * 4 + size_t(c) * 4];
                const int sample = (row % 16 == 15 && c == 0) ? 6 : 1 + (c + row / 8 + p) % 5;
                const int period = periods[(row * 5 + c * 7 + p * 3) % 12];
                cell[0] = uint8_t((sample & 0xF0) | (period >> 8));
                cell[1] = uint8_t(period);
                cell[2] = uint8_t((sample & 0x0F) << 4);
                if (row % 4 == 2)
                    cell[2] |= 0x0C, cell[3] = uint8_t(24 + (row + c * 9) % 40);   // volume
                else if (row % 4 == 3)
                    cell[2] |= 0x08, cell[3] = uint8_t((row * 37 + c * 71) % 256);   // panning
            }
    return m;
}

struct render_result {
    double cpu_s = 0;
    uint64_t frames = 0;
    fnv_digest digest;
};

// Loads the module and renders `seconds` in device buffers through audio_fill.
int render(std::vector<uint8_t>& image, int seconds, bool null_stream, render_result& r)
{
    music_reset_state();
    const uint32_t size = uint32_t(image.size() - 1024);
    if (player_open(output_rate, device_buffer_frames) != 1 ||
        player_load(image.data(), size, uint32_t(image.size())) != 1) {
        std::fprintf(stderr, "veskarra-bench-module: the module does not load\n");
        return 1;
    }
    player_start(50);
    static int16_t stream[device_buffer_frames * 2];
    const int buffers = int(int64_t(seconds) * output_rate / device_buffer_frames);
    int64_t spent = 0;
    for (int b = 0; b < buffers; ++b) {
        std::memset(stream, 0, sizeof stream);
        const int64_t t0 = bench_cpu_ns();
        audio_fill(nullptr, null_stream ? nullptr : reinterpret_cast<uint8_t*>(stream),
                   sizeof stream);
        spent += bench_cpu_ns() - t0;
        if (!null_stream)
            r.digest.add_samples(stream, sizeof stream / 2);
    }
    // The voices' positions after a null-stream render say whether it advanced them right.
    for (int c = 0; c < mixer_max_channels; ++c) {
        const uint32_t position = mixer_voice_of(c).position;
        r.digest.add_words(&position, 1);
    }
    r.cpu_s = double(spent) / 1e9;
    r.frames = uint64_t(buffers) * device_buffer_frames;
    return 0;
}

int bench_time(int seconds, int runs)
{
    std::printf("module benchmark: %d s of music in %d-frame buffers, best of %d runs (CPU time)\n",
                seconds, device_buffer_frames, runs);
    std::printf("  %-9s %-7s %10s %12s %14s  %s\n", "channels", "stream", "ms", "x real time",
                "ns per frame", "digest");
    for (int channels : {4, 8})
        for (bool null_stream : {false, true}) {
            render_result best;
            best.cpu_s = 1e9;
            for (int k = 0; k < runs; ++k) {
                std::vector<uint8_t> image = make_bench_module(channels);
                render_result r;
                if (render(image, seconds, null_stream, r) != 0)
                    return 1;
                if (r.cpu_s < best.cpu_s)
                    best = r;
            }
            std::printf("  %-9d %-7s %10.1f %12.0f %14.2f  %016llx\n", channels,
                        null_stream ? "null" : "real", best.cpu_s * 1e3,
                        double(best.frames) / output_rate / best.cpu_s,
                        best.cpu_s * 1e9 / double(best.frames),
                        (unsigned long long)best.digest.value);
        }
    return 0;
}

int bench_play(int channels, int seconds)
{
    std::vector<uint8_t> image = make_bench_module(channels);
    render_result r;
    if (render(image, seconds, false, r) != 0)
        return 1;
    std::printf("frames %llu\ndigest %016llx\n", (unsigned long long)r.frames,
                (unsigned long long)r.digest.value);
    return 0;
}

int bench_song(const char* path, int orders)
{
    if (orders < 1 || orders > 128) {
        std::fprintf(stderr, "veskarra-bench-module: 1 to 128 order entries\n");
        return 2;
    }
    const std::vector<uint8_t> image = make_bench_module(4, orders);
    std::FILE* file = std::fopen(path, "wb");
    const size_t size = image.size() - 1024;
    const bool written = file && std::fwrite(image.data(), 1, size, file) == size;
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "veskarra-bench-module: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "time") == 0)
        return bench_time(argc > 2 ? std::atoi(argv[2]) : 120, argc > 3 ? std::atoi(argv[3]) : 5);
    if (std::strcmp(mode, "play") == 0 && argc > 2)
        return bench_play(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 20);
    if (std::strcmp(mode, "song") == 0 && argc > 3)
        return bench_song(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: veskarra-bench-module time [seconds] [runs]\n"
                         "       veskarra-bench-module play 4|8 [seconds]\n"
                         "       veskarra-bench-module song FILE ORDERS\n");
    return 2;
}
