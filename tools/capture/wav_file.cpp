// WAV writing with the header patched at the end and native words stored little-endian:
// written as they are on a little-endian host, byte by byte elsewhere.
#include "wav_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "audio/audio_format.h"

#include "output_file.h"

namespace {

// Least significant byte first, whatever the host's byte order; this keeps the header
// little-endian everywhere.
void put32(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

void put16(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

// Only sets the message. Discarding the output is left to the caller.
int fail(wav_writer& wav, std::string& error, const char* what)
{
    error = "cannot write " + wav.path + ": " + what;
    return -1;
}

// A failed write: the reason, naming the temporary folder where the bytes were going.
int fail_writing(wav_writer& wav, std::string& error, int cause)
{
    error = wav.streaming ? "cannot write " + wav.path + ": " + std::strerror(cause)
                          : output_write_error(wav.out, cause);
    return -1;
}

// One mebibyte of stdio buffering, held in wav.block for as long as the file is open.
constexpr size_t block_bytes = 1 << 20;

// Opens the writer on `file` (null on failure, with errno) in blocks of block_bytes and
// writes the header for `frames`.
int start(wav_writer& wav, std::FILE* file, uint64_t frames, std::string& error)
{
    // errno is read before output_discard runs, so the reported cause is that of the failed open.
    if (!file) {
        const int cause = errno;
        output_discard(wav.out);
        return fail_writing(wav, error, cause);
    }
    wav.file = file;
    wav.block.resize(block_bytes);
    // setvbuf must come before any other operation on the stream, so it precedes the header write.
    std::setvbuf(file, wav.block.data(), _IOFBF, block_bytes);
    uint8_t header[44];
    wav_header(frames, header);
    if (std::fwrite(header, 1, sizeof header, wav.file) != sizeof header) {
        const int cause = errno;
        wav_abandon(wav);
        return fail_writing(wav, error, cause);
    }
    return 0;
}

}   // namespace

void wav_header(uint64_t frames, uint8_t header[44])
{
    // Cut to 32 bits; wav_max_frames keeps the count within range. For example, 3 frames of 4
    // bytes give 12 data bytes.
    const uint32_t data_bytes = uint32_t(frames * bytes_per_frame);
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the format chunk (24) and
    // the data chunk header (8), so 36 plus the data. Three frames give 48.
    put32(header + 4, 36 + data_bytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);                              // format chunk size
    put16(header + 20, 1);                               // integer PCM
    put16(header + 22, 2);                               // channels
    put32(header + 24, output_rate);                     // frames a second
    put32(header + 28, output_rate * bytes_per_frame);   // bytes a second
    put16(header + 32, bytes_per_frame);                 // bytes a frame
    put16(header + 34, 16);                              // bits a sample
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, data_bytes);
}

int wav_open(wav_writer& wav, const std::string& path, std::string& error)
{
    // Resets any state left by an earlier use of the same writer.
    wav = wav_writer();
    wav.path = path;
    if (output_open(wav.out, path, error) != 0)
        return -1;
    // A header for 0 frames goes into the temporary file; wav_complete rewrites it with the real
    // count.
    return start(wav, std::fopen(wav.out.part.c_str(), "wb"), 0, error);
}

int wav_open_streaming(wav_writer& wav, const std::string& path, uint64_t frames,
                       std::string& error)
{
    wav = wav_writer();
    wav.path = path;
    // Checked before anything is created, so a refusal leaves nothing behind.
    if (frames > wav_max_frames)
        return fail(wav, error, "longer than a WAV file can hold");
    output_file& out = wav.out;
    if (resolve_output(path, out.target, error) != 0)
        return -1;
    if (!output_in_place(out.target))
        return wav_open(wav, path, error);
    // In place: no temporary file, the bytes go straight to the output.
    if (!output_check(path, error))
        return -1;
    out.path = path;
    out.in_place = true;
    const int fd = output_stream(out, error);
    if (fd < 0)
        return -1;
    wav.streaming = true;
    // Kept so that wav_complete can confirm that the promised frames all arrived.
    wav.announced = frames;
    std::FILE* file = fdopen(fd, "wb");
    if (!file)
        close(fd);
    // The header already carries the announced count and is never rewritten in streaming mode.
    return start(wav, file, frames, error);
}

void wav_little_endian(const int16_t* samples, uint64_t count, uint8_t* bytes)
{
    for (uint64_t k = 0; k < count; ++k)
        put16(bytes + 2 * k, uint16_t(samples[k]));
}

int wav_write(wav_writer& wav, const int16_t* samples, uint64_t frames, std::string& error)
{
    // Checked before writing, so a refused call changes neither the file nor the count.
    if (wav.frames + frames > wav_max_frames)
        return fail(wav, error, "longer than a WAV file can hold");
    // Two samples per frame, matching the two channels in the header.
    const uint64_t count = frames * 2;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Native words are already the file's little-endian words: written as they are.
    if (std::fwrite(samples, 2, size_t(count), wav.file) != size_t(count))
        return fail_writing(wav, error, errno);
#else
    uint8_t bytes[4096];
    uint64_t done = 0;
    while (done < count) {
        // At most 2048 samples per pass, the number the 4096-byte buffer holds.
        const uint64_t n = count - done < sizeof bytes / 2 ? count - done : sizeof bytes / 2;
        wav_little_endian(samples + done, n, bytes);
        if (std::fwrite(bytes, 2, size_t(n), wav.file) != size_t(n))
            return fail_writing(wav, error, errno);
        done += n;
    }
#endif
    wav.frames += frames;
    return 0;
}

int wav_truncate(wav_writer& wav, uint64_t frames, std::string& error)
{
    // Flushing first puts the buffered bytes in the file before it is cut to 44 + frames * 4
    // bytes. The seek to the end makes later writes follow the new end. Four frames truncated to 3
    // leave 56 bytes.
    if (std::fflush(wav.file) != 0 || ftruncate(fileno(wav.file), off_t(44 + frames * 4)) != 0 ||
        std::fseek(wav.file, 0, SEEK_END) != 0)
        return fail_writing(wav, error, errno);
    wav.frames = frames;
    return 0;
}

int wav_complete(wav_writer& wav, std::string& error)
{
    if (wav.streaming) {
        // The header was written up front with `announced`, so a shorter stream would contradict
        // it and is discarded.
        const bool whole = wav.frames == wav.announced;
        const bool closed = std::fclose(wav.file) == 0;
        const int cause = errno;
        wav.file = nullptr;
        if (!whole) {
            output_discard(wav.out);
            return fail(wav, error, "the sound came out shorter than its header says");
        }
        if (!closed) {
            output_discard(wav.out);
            return fail_writing(wav, error, cause);
        }
        return 0;
    }
    uint8_t header[44];
    wav_header(wav.frames, header);
    // The final frame count overwrites the placeholder header at offset 0.
    const bool written = std::fseek(wav.file, 0, SEEK_SET) == 0 &&
                         std::fwrite(header, 1, sizeof header, wav.file) == sizeof header;
    const int cause = errno;
    const bool closed = std::fclose(wav.file) == 0;
    wav.file = nullptr;
    if (!written || !closed) {
        output_discard(wav.out);
        return fail_writing(wav, error, written ? errno : cause);
    }
    return 0;
}

int wav_finish(wav_writer& wav, std::string& error)
{
    if (wav_complete(wav, error) != 0)
        return -1;
    if (wav.streaming) {
        // Already delivered as it was made.
        if (run_interrupted) {
            error = interrupted_text;
            return -1;
        }
        return 0;
    }
    // Moves the finished temporary file to its name; until then the final path does not exist.
    return output_publish(wav.out, error);
}

void wav_abandon(wav_writer& wav)
{
    // Closes before output_discard removes the temporary file and its folder.
    if (wav.file)
        std::fclose(wav.file);
    wav.file = nullptr;
    output_discard(wav.out);
}
