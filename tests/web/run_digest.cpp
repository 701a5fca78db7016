// run_digest PACKED FPS [LINES [FRAME_LIST DUMP_DIR]]: plays the whole demo on the virtual
// clock from a packed asset image (whole_run, as the benchmarks' digest does) and prints
// the digests of every work frame, every tenth screen and every sound buffer. With LINES,
// also writes one line per frame ("frame K MS POSITION DIGEST") and per sound buffer
// ("buffer J DIGEST"), so that two builds (native and wasm) can be compared frame by
// frame; with FRAME_LIST (a file of frame numbers) and DUMP_DIR, the work frame of each
// listed frame K is written as DUMP_DIR/K.raw (320x240 pixel words, little-endian), to
// see where two runs differ.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "demo/demo_data.h"
#include "demo/packed_assets.h"
#include "demo/whole_run.h"
#include "player/position_clock.h"

namespace {

struct outputs {
    uint64_t buffers = 0;   // device buffers seen so far
    FILE* lines = nullptr;
    std::set<uint64_t> dumped;
    std::string dump_dir;
    bool failed = false;
};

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

bool on_frame(uint64_t k, uint32_t ms, void* user)
{
    outputs& out = *static_cast<outputs*>(user);
    if (out.lines) {
        fnv_digest digest;
        digest.add_words(work_frame, frame_words);
        std::fprintf(out.lines, "frame %llu %u %d %016llx\n", (unsigned long long)k, ms,
                     music_position(), (unsigned long long)digest.value);
    }
    if (out.dumped.count(k) && dump_frame(out.dump_dir + "/" + std::to_string(k) + ".raw") != 0)
        out.failed = true;
    return true;
}

bool on_buffer(const int16_t* samples, int frames, void* user)
{
    outputs& out = *static_cast<outputs*>(user);
    if (out.lines) {
        fnv_digest digest;
        digest.add_samples(samples, size_t(frames) * 2);
        std::fprintf(out.lines, "buffer %llu %016llx\n", (unsigned long long)out.buffers,
                     (unsigned long long)digest.value);
    }
    ++out.buffers;
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: run_digest PACKED FPS [LINES [FRAME_LIST DUMP_DIR]]\n");
        return 2;
    }
    const int fps = std::atoi(argv[2]);
    if (fps <= 0) {
        std::fprintf(stderr, "run_digest: FPS must be a positive number\n");
        return 2;
    }
    if (read_packed_assets_file(argv[1]) != 0) {
        std::fprintf(stderr, "run_digest: %s is not a readable packed asset image\n", argv[1]);
        return 1;
    }

    outputs out;
    if (argc >= 4 && !(out.lines = std::fopen(argv[3], "w"))) {
        std::fprintf(stderr, "run_digest: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc == 6) {
        FILE* list = std::fopen(argv[4], "r");
        if (!list) {
            std::fprintf(stderr, "run_digest: cannot read %s\n", argv[4]);
            return 1;
        }
        for (unsigned long long n; std::fscanf(list, "%llu", &n) == 1;)
            out.dumped.insert(n);
        std::fclose(list);
        out.dump_dir = argv[5];
    }
    virtual_play_hooks watch;
    watch.frame = on_frame;
    watch.buffer = on_buffer;
    watch.user = &out;
    whole_run_result result;
    const int status =
        whole_run(fps, result, out.lines || !out.dumped.empty() ? watch : virtual_play_hooks{});
    if (out.lines && std::fclose(out.lines) != 0) {
        std::fprintf(stderr, "run_digest: cannot write %s\n", argv[3]);
        return 1;
    }
    if (out.failed) {
        std::fprintf(stderr, "run_digest: cannot write into %s\n", argv[5]);
        return 1;
    }
    if (status != 0) {
        std::fprintf(stderr, "run_digest: the demo did not start or did not end\n");
        return 1;
    }
    std::printf("%llu frames at %d fps: work frames %016llx, screens %016llx\n"
                "%llu sound buffers: %016llx\n",
                (unsigned long long)result.frames, fps,
                (unsigned long long)result.work_frames.value,
                (unsigned long long)result.screens.value, (unsigned long long)result.buffers,
                (unsigned long long)result.sound.value);
    return 0;
}
