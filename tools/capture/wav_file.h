// WAV output: 16-bit stereo at 44100 Hz, little-endian on disk whatever the host. The
// mixer's words are native; they are converted here. Written under a temporary name
// (output_file.h) and published by wav_finish (or completed by wav_complete and published
// later by the caller); wav_abandon removes it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "output_file.h"

struct wav_writer {
    std::string path;            // final name
    output_file out;             // the final name and the temporary one
    std::FILE* file = nullptr;   // open on the temporary name
    uint64_t frames = 0;         // stereo frames written so far
};

constexpr uint64_t wav_max_frames = (0xFFFFFFFFull - 36) / 4;

// The 44-byte header for `frames` stereo frames.
void wav_header(uint64_t frames, uint8_t header[44]);
// 0, or -1 with `error` set.
int wav_open(wav_writer& wav, const std::string& path, std::string& error);
// The little-endian bytes of `count` native 16-bit words: what wav_write stores on hosts
// of the other byte order.
void wav_little_endian(const int16_t* samples, uint64_t count, uint8_t* bytes);
int wav_write(wav_writer& wav, const int16_t* samples, uint64_t frames, std::string& error);
// Drops everything after the first `frames` frames written.
int wav_truncate(wav_writer& wav, uint64_t frames, std::string& error);
// Writes the header and closes the file, still under its temporary name (wav.out.part).
int wav_complete(wav_writer& wav, std::string& error);
// wav_complete, then publishes the file under its name.
int wav_finish(wav_writer& wav, std::string& error);
void wav_abandon(wav_writer& wav);
