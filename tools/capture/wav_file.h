// WAV output: 16-bit stereo at 44100 Hz, little-endian on disk whatever the host. The
// mixer's words are native; they are converted here. Written under a temporary name
// (output_file.h) and published by wav_finish (or completed by wav_complete and published
// later by the caller); wav_abandon removes it. A writer that knows the length first may
// stream instead: an output written in place (standard output, a device, a FIFO) then gets
// the bytes as they are made. Bytes go out in blocks of a MiB.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"

struct wav_writer {
    std::string path;            // final name
    output_file out;             // the final name and the temporary one
    std::FILE* file = nullptr;   // open on the temporary name, or on the output when streaming
    uint64_t frames = 0;         // stereo frames written so far
    bool streaming = false;      // the header went first, with the length below
    uint64_t announced = 0;      // the frames a streamed header gives
    std::vector<char> block;     // the file's buffer: bytes go out a block at a time
};

constexpr uint64_t wav_max_frames = (0xFFFFFFFFull - 36) / 4;

// The 44-byte header for `frames` stereo frames.
void wav_header(uint64_t frames, uint8_t header[44]);
// 0, or -1 with `error` set.
int wav_open(wav_writer& wav, const std::string& path, std::string& error);
// As wav_open for a WAV of exactly `frames` frames; when the output is written in place the
// header and then every sample go straight to it (wav_truncate is then not available). A
// regular file is still put together under its temporary name and published whole.
int wav_open_streaming(wav_writer& wav, const std::string& path, uint64_t frames,
                       std::string& error);
// The little-endian bytes of `count` native 16-bit words: what wav_write stores on hosts
// of the other byte order.
void wav_little_endian(const int16_t* samples, uint64_t count, uint8_t* bytes);
int wav_write(wav_writer& wav, const int16_t* samples, uint64_t frames, std::string& error);
// Drops everything after the first `frames` frames written.
int wav_truncate(wav_writer& wav, uint64_t frames, std::string& error);
// Writes the header and closes the file, still under its temporary name (wav.out.part);
// a streamed WAV is checked to have the length its header announced, and closed.
int wav_complete(wav_writer& wav, std::string& error);
// wav_complete, then publishes the file under its name.
int wav_finish(wav_writer& wav, std::string& error);
void wav_abandon(wav_writer& wav);
