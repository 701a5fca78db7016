// Module mode: any MOD file played through the replayer and mixer by audio_fill, for a
// given number of frames or until the song ends. A song ends where the song-return watch
// (player/song_watch.h) sees play come back to a sequencing state it was in, or when F00
// freezes it; neither that row nor the frozen row is rendered. The sound is rendered tick
// by tick (the tick with its first frame, then the rest of the tick), and the end is
// judged from the replayer's own state after each tick, so the length is exact to the frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture_options.h"
#include "player/song_watch.h"
#include "wav_file.h"

// The longest render without --seconds: the hour the watch follows a song for. A song
// that has not come back by then (nested pattern loops can take far longer) stops here.
constexpr uint64_t module_cap_frames = song_watch_limit_frames;

enum class module_end {
    asked,      // the frames asked for were rendered
    repeated,   // play came back to a sequencing state it was in: end_order, end_row
    frozen,     // F00 froze the song on end_order, end_row
    capped,     // the cap was reached first
};

struct module_result {
    uint64_t frames = 0;   // 44100 Hz stereo frames rendered
    module_end end = module_end::asked;
    int32_t end_order = -1;   // the repeated or frozen row, not rendered
    int32_t end_row = -1;
};

// Resets the player, loads `image` (played in place) and renders it. `frames_wanted` 0
// means until the song ends, at most `cap_frames`. Samples go to `wav` and/or `samples`
// when given; with neither the voices only advance. 0, or -1 with `error` set.
int render_module(uint8_t* image, uint32_t image_size, uint32_t buffer_size, uint64_t frames_wanted,
                  uint64_t cap_frames, wav_writer* wav, std::vector<int16_t>* samples,
                  module_result& result, std::string& error);

// Why the render ended, in words: "row 12 of order 3 again", "frozen by F00 at order 27
// row 49", "as asked", or the cap.
std::string module_end_text(const module_result& result);

// The module's header as the loader read it, for --info: title, tag, channels, song
// length, restart entry, order list and patterns used, then one line per sample.
// Call after render_module took the image (the header bytes are not changed by loading).
std::string module_info_text(const uint8_t* image);

int run_module(const capture_options& options);
