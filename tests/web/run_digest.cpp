// run_digest PACKED FPS [LINES [FRAME_LIST DUMP_DIR]]: plays the whole demo on the virtual
// clock from a packed asset image, as the benchmarks' digest does, and prints the digests
// of every work frame, every tenth screen and every sound buffer. With LINES, also writes
// one line per frame ("frame K MS POSITION HASH") and per sound buffer ("buffer J HASH"),
// so that two builds (native and wasm) can be compared frame by frame; with FRAME_LIST (a
// file of frame numbers) and DUMP_DIR, the work frame of each listed frame K is written
// as DUMP_DIR/K.raw (320x240 pixel words, little-endian), to measure a difference.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "demo/packed_assets.h"
#include "demo/virtual_run.h"
#include "fx/halftone.h"
#include "fx/rects.h"
#include "gfx/presentation.h"
#include "player/position_clock.h"

namespace {

constexpr uint64_t fnv_start = 0xCBF29CE484222325ull;

uint64_t fnv1a(uint64_t h, const void* data, size_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t k = 0; k < bytes; ++k)
        h = (h ^ p[k]) * 0x100000001B3ull;
    return h;
}

struct sound_digest {
    uint64_t all = fnv_start;
    uint64_t buffers = 0;
    FILE* lines = nullptr;
};

void digest_buffer(const int16_t* samples, int frames, void* user)
{
    sound_digest& sound = *static_cast<sound_digest*>(user);
    sound.all = fnv1a(sound.all, samples, size_t(frames) * 4);
    if (sound.lines)
        std::fprintf(sound.lines, "buffer %llu %016llx\n", (unsigned long long)sound.buffers,
                     (unsigned long long)fnv1a(fnv_start, samples, size_t(frames) * 4));
    ++sound.buffers;
}

uint32_t present_screen[640 * 480];

int dump_frame(const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return -1;
    bool ok = true;
    for (int w = 0; w < frame_words && ok; ++w) {
        const uint32_t v = work_frame[w];
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        ok = std::fwrite(b, 1, 4, out) == 4;
    }
    return std::fclose(out) == 0 && ok ? 0 : -1;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: run_digest PACKED FPS [LINES [FRAME_LIST DUMP_DIR]]\n");
        return 2;
    }
    const int fps = std::atoi(argv[2]);
    FILE* file = std::fopen(argv[1], "rb");
    if (!file || fps <= 0) {
        std::fprintf(stderr, "run_digest: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> packed;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        packed.insert(packed.end(), chunk, chunk + n);
    std::fclose(file);
    if (read_packed_assets(packed.data(), packed.size()) != 0) {
        std::fprintf(stderr, "run_digest: %s is not a usable packed asset image\n", argv[1]);
        return 1;
    }
    build_dot_kernel(frame_width, frame_height);
    build_effect_tables();

    sound_digest sound;
    if (argc == 4 && !(sound.lines = std::fopen(argv[3], "w"))) {
        std::fprintf(stderr, "run_digest: cannot write %s\n", argv[3]);
        return 1;
    }
    std::set<uint64_t> dumped;
    if (argc == 6) {
        FILE* list = std::fopen(argv[4], "r");
        if (!list) {
            std::fprintf(stderr, "run_digest: cannot read %s\n", argv[4]);
            return 1;
        }
        for (unsigned long long n; std::fscanf(list, "%llu", &n) == 1;)
            dumped.insert(n);
        std::fclose(list);
    }
    static virtual_run run;
    if (virtual_run_start(run) != 0)
        return 1;
    uint64_t frames = fnv_start, screens = fnv_start;
    uint64_t k = 0;
    for (;; ++k) {
        const uint32_t ms = virtual_frame_ms(k, fps);
        virtual_run_audio_until(run, ms, digest_buffer, &sound);
        virtual_run_frame(run, ms);
        frames = fnv1a(frames, work_frame, frame_bytes);
        if (sound.lines)
            std::fprintf(sound.lines, "frame %llu %u %d %016llx\n", (unsigned long long)k, ms,
                         music_position(),
                         (unsigned long long)fnv1a(fnv_start, work_frame, frame_bytes));
        if (dumped.count(k) &&
            dump_frame(std::string(argv[5]) + "/" + std::to_string(k) + ".raw") != 0) {
            std::fprintf(stderr, "run_digest: cannot write into %s\n", argv[5]);
            return 1;
        }
        if (k % 10 == 0) {
            swap_pixel_bytes(work_frame, 0x000000FFu);
            scale_2x(work_frame, reinterpret_cast<uint8_t*>(present_screen), 2560);
            screens = fnv1a(screens, present_screen, sizeof present_screen);
        }
        if (run.state.quit_after_frame)
            break;
    }
    if (sound.lines && std::fclose(sound.lines) != 0)
        return 1;
    std::printf("%llu frames at %d fps: work frames %016llx, screens %016llx\n"
                "%llu sound buffers: %016llx\n",
                (unsigned long long)(k + 1), fps, (unsigned long long)frames,
                (unsigned long long)screens, (unsigned long long)sound.buffers,
                (unsigned long long)sound.all);
    return 0;
}
