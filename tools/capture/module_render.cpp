// Module mode: tick-by-tick rendering, the end (the song-return watch, or an F00 freeze),
// the module summary of --info, and the command.
#include "module_render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "audio/audio_format.h"
#include "audio/mixer.h"
#include "demo/demo_data.h"
#include "demo/reset.h"
#include "output_file.h"
#include "player/module_loader.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/song_watch.h"
#include "report.h"
#include "sys/virtual_host.h"

namespace {

constexpr int order_entries = 128;

int keep(const int16_t* buffer, uint64_t frames, wav_writer* wav, std::vector<int16_t>* samples,
         std::string& error)
{
    if (samples)
        samples->insert(samples->end(), buffer, buffer + frames * 2);
    return wav ? wav_write(*wav, buffer, frames, error) : 0;
}

// The player reset and opened on the virtual device, and `image` parsed in place by the
// loader; with `reset`, the replayer reset for play as well (which draws from the random
// sequence). 0, or -1 with `error` set.
int open_player_with(uint8_t* image, uint32_t image_size, uint32_t buffer_size, bool reset,
                     std::string& error)
{
    music_reset_state();
    if (player_open(output_rate, device_buffer_frames) != 1) {
        error = "the player could not open its output";
        return -1;
    }
    if ((reset ? player_load(image, image_size, buffer_size)
               : pt_takemod(image, image_size, buffer_size)) != 1) {
        error = std::string("not a module the replayer can play: ") + (pt_error ? pt_error : "");
        return -1;
    }
    return 0;
}

// Whether the tick just run ends the song: play came back to a sequencing state it was in,
// or the tick ran a row whose F00 froze the song (a speed of 0 after the row's first tick).
bool song_ended(module_result& result)
{
    const song_return back = song_returned();
    if (!back.returned && player.speed != 0)
        return false;
    result.end = back.returned ? module_end::repeated : module_end::frozen;
    result.end_order = back.order;
    result.end_row = back.row;
    return true;
}

// The render itself, tick by tick, on the player render_module started.
int render_ticks(uint64_t frames_wanted, uint64_t cap_frames, wav_writer* wav,
                 std::vector<int16_t>* samples, module_result& result, std::string& error)
{
    static int16_t buffer[device_buffer_frames * 2];
    // With no output the mixer only advances its voices.
    uint8_t* const stream = (wav || samples) ? reinterpret_cast<uint8_t*>(buffer) : nullptr;
    const uint64_t limit = frames_wanted ? frames_wanted : cap_frames;
    while (result.frames < limit) {
        if (run_interrupted) {
            error = interrupted_text;
            return -1;
        }
        // The tick and its first frame, then the rest of the tick as the tempo now gives it.
        // The frame stays out of the output when the tick ends the song.
        std::memset(buffer, 0, bytes_per_frame);
        audio_fill(nullptr, stream, bytes_per_frame);
        if (!frames_wanted && song_ended(result))
            return 0;
        if (keep(buffer, 1, wav, samples, error) != 0)
            return -1;
        result.frames += 1;
        // The tick length audio_fill takes from the tempo the tick left.
        uint64_t rest = uint64_t(tick_frames(player.tempo) - 1);
        if (rest > limit - result.frames)
            rest = limit - result.frames;
        while (rest > 0) {
            const uint64_t chunk = rest < device_buffer_frames ? rest : device_buffer_frames;
            std::memset(buffer, 0, size_t(chunk) * bytes_per_frame);
            audio_fill(nullptr, stream, int(chunk * bytes_per_frame));
            if (keep(buffer, chunk, wav, samples, error) != 0)
                return -1;
            result.frames += chunk;
            rest -= chunk;
        }
    }
    result.end = frames_wanted ? module_end::asked : module_end::capped;
    return 0;
}

}   // namespace

int render_module(uint8_t* image, uint32_t image_size, uint32_t buffer_size, uint64_t frames_wanted,
                  uint64_t cap_frames, wav_writer* wav, std::vector<int16_t>* samples,
                  module_result& result, std::string& error)
{
    result = module_result();
    if (open_player_with(image, image_size, buffer_size, true, error) != 0)
        return -1;
    // A render of a length asked for plays on past any end: nothing to watch.
    if (!frames_wanted)
        song_watch_start();
    player_start(50);
    const int status = render_ticks(frames_wanted, cap_frames, wav, samples, result, error);
    song_watch_stop();
    return status;
}

std::string module_end_text(const module_result& r)
{
    char text[96];
    switch (r.end) {
    case module_end::repeated:
        std::snprintf(text, sizeof text, "row %d of order %d again", int(r.end_row),
                      int(r.end_order));
        return text;
    case module_end::frozen:
        std::snprintf(text, sizeof text, "frozen by F00 at order %d row %d", int(r.end_order),
                      int(r.end_row));
        return text;
    case module_end::capped:
        return "no row came back within the hour the render is limited to";
    case module_end::asked:
        break;
    }
    return "as asked";
}

namespace {

// A name field of the header: up to `size` bytes, ending at the first NUL; bytes outside
// printable ASCII are shown as '.'.
std::string header_text(const uint8_t* bytes, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        text += (bytes[i] >= 32 && bytes[i] < 127) ? char(bytes[i]) : '.';
    return text;
}

std::string length_text(uint64_t frames)
{
    char text[64];
    std::snprintf(text, sizeof text, "%llu.%03llu s (%llu frames at %d Hz)",
                  (unsigned long long)(frames / output_rate),
                  (unsigned long long)(frames % output_rate * 1000 / output_rate),
                  (unsigned long long)frames, output_rate);
    return text;
}

}   // namespace

std::string module_info_text(const uint8_t* image)
{
    std::string out;
    char line[160];
    out += "title \"" + header_text(image, 20) + "\"\n";
    out += "tag \"" + header_text(reinterpret_cast<const uint8_t*>(module_tag), 4) + "\"\n";
    std::snprintf(line, sizeof line, "channels %d\nsong length %u\nrestart entry %d\n",
                  int(player.num_channels), unsigned(player.song_length),
                  int(player.restart_order));
    out += line;
    out += "order list";
    bool used[order_entries] = {};
    for (uint32_t i = 0; i < player.song_length && i < uint32_t(order_entries); ++i) {
        std::snprintf(line, sizeof line, " %u", unsigned(player.order_list[i]));
        out += line;
        used[player.order_list[i]] = true;
    }
    out += "\npatterns used";
    int count = 0;
    for (int p = 0; p < order_entries; ++p)
        if (used[p]) {
            std::snprintf(line, sizeof line, " %d", p);
            out += line;
            ++count;
        }
    std::snprintf(line, sizeof line, " (%d of %d stored)\n", count, int(highest_pattern) + 1);
    out += line;
    out += "sample  name                    length  loop start  loop length  volume  finetune\n";
    for (int n = 1; n < max_samples; ++n) {
        const uint8_t* header = image + 20 + size_t(n - 1) * 30;
        const std::string name = header_text(header, 22);
        if (sample_length[n] == 0 && name.empty())
            continue;
        // Finetune as the nibble means it: 0..7 up, 8..15 the eighths below, -8..-1.
        const int finetune = sample_finetune[n] < 8 ? sample_finetune[n] : sample_finetune[n] - 16;
        std::snprintf(line, sizeof line, "%6d  %-22s  %6d  %10d  %11d  %6d  %+8d%s\n", n,
                      ("\"" + name + "\"").c_str(), int(sample_length[n]),
                      int(sample_loop_start[n]), int(sample_loop_length[n]), int(sample_volume[n]),
                      finetune, sample_loop_length[n] > 2 ? "" : "  (no loop)");
        out += line;
    }
    return out;
}

int run_module(const capture_options& o)
{
    install_interrupt_handlers();
    std::FILE* file = std::fopen(o.module_file.c_str(), "rb");
    if (!file)
        return report_failure("cannot read " + o.module_file + ": " + std::strerror(errno));
    std::memset(module_data, 0, sizeof module_data);
    errno = 0;
    module_size = uint32_t(std::fread(module_data, 1, sizeof module_data, file));
    const bool longer = std::fgetc(file) != EOF;
    const bool failed = std::ferror(file) != 0;
    const int cause = errno;
    std::fclose(file);
    if (failed)
        return report_failure("cannot read " + o.module_file + ": " + std::strerror(cause));
    if (longer && !o.stderr_taken)
        std::fprintf(stderr, "veskarra-capture: %s is longer than %u bytes; the rest is not read\n",
                     o.module_file.c_str(), unsigned(sizeof module_data));

    std::string error;
    module_result result;
    if (o.module_info) {
        if (render_module(module_data, module_size, sizeof module_data, 0, module_cap_frames,
                          nullptr, nullptr, result, error) != 0)
            return report_failure(error);
        std::printf("%slength %s: %s\n", module_info_text(module_data).c_str(),
                    length_text(result.frames).c_str(), module_end_text(result).c_str());
        return report_written(stdout);
    }
    // A module the loader refuses is refused before the output is opened: a WAV streamed
    // to standard output must not start with a header for sound that never comes. The
    // loader parses in place, so it takes a copy.
    {
        std::vector<uint8_t> copy(module_data, module_data + sizeof module_data);
        if (open_player_with(copy.data(), module_size, uint32_t(copy.size()), false, error) != 0)
            return report_failure(error);
    }

    // Standard output, a device or a FIFO gets the sound as it is rendered, so its header
    // needs the length first: a first pass without output finds it.
    const uint64_t wanted = o.has_seconds ? o.seconds_frames : 0;
    uint64_t length = wanted;
    output_target target;
    if (resolve_output(o.wav, target, error) != 0)
        return report_failure(error);
    if (!wanted && output_in_place(target)) {
        // Loading changes the image it plays in place: the second pass starts from a copy.
        const std::vector<uint8_t> image(module_data, module_data + sizeof module_data);
        if (render_module(module_data, module_size, sizeof module_data, 0, module_cap_frames,
                          nullptr, nullptr, result, error) != 0)
            return report_failure(error);
        std::memcpy(module_data, image.data(), image.size());
        length = result.frames;
    }
    wav_writer wav;
    if ((length || wanted ? wav_open_streaming(wav, o.wav, length, error)
                          : wav_open(wav, o.wav, error)) != 0)
        return report_failure(error);
    const module_result first = result;
    if (render_module(module_data, module_size, sizeof module_data, length, module_cap_frames, &wav,
                      nullptr, result, error) != 0) {
        wav_abandon(wav);
        return report_failure(error);
    }
    if (wanted != length)
        result = first;   // the second pass rendered as many frames as the first found
    if (wav_finish(wav, error) != 0)
        return report_failure(error);
    // The length line goes to standard output, unless the WAV itself does; then to standard
    // error, unless that is the WAV's too.
    std::FILE* report = target.fd != STDOUT_FILENO ? stdout : o.stderr_taken ? nullptr : stderr;
    if (report)
        std::fprintf(report, "length %s: %s\n", length_text(result.frames).c_str(),
                     module_end_text(result).c_str());
    return report == stdout ? report_written(stdout) : status_ok;
}
