// The demo played offline on the virtual clock (demo/virtual_run.h), with the sound kept
// on a tape for the WAV. Every buffer due at or before a frame's time is rendered before
// that frame.
#pragma once
#include <cstdint>
#include <string>

#include "demo/virtual_run.h"
#include "player/song_watch.h"
#include "wav_file.h"

// Keeps the rendered sound and writes the part inside [begin, end) (output_rate frames) to
// a WAV. Until `begin` is known the last two buffers are kept.
struct audio_tape {
    wav_writer* wav = nullptr;   // null: the sound is rendered but not kept
    bool begin_known = false;
    uint64_t begin = 0, end = UINT64_MAX;
    uint64_t rendered = 0;     // frames rendered since the start
    uint64_t kept_start = 0;   // frame index of kept[0]
    int16_t kept[2 * device_buffer_frames * 2] = {};
    uint64_t kept_frames = 0;
};

struct demo_session {
    int fps = 60;
    bool notes = true;   // a note on standard error when the module is replaced by silence
    virtual_run run;     // frame-loop state and the device's buffer count
    audio_tape tape;
};

// Loads the data from `dir` and runs the demo's start-up on the virtual host. The program
// state must be fresh (a new process). 0, or -1 with `error` set.
int demo_start(demo_session& session, const char* dir, std::string& error);
// The first output_rate sample frame of video frame k.
uint64_t frame_first_sample(uint64_t k, int fps);
// Adds one rendered buffer of `frames` stereo frames to the tape, writing what falls inside
// the range; 0, or -1 with `error` when the WAV cannot be written.
int tape_take(audio_tape& tape, const int16_t* samples, uint64_t frames, std::string& error);
// Plays the session from the demo's start on the one virtual frame loop
// (virtual_run_play) up to the frame at `until_ms`, with every buffer put on the tape;
// `frames` are the caller's hooks before and after each frame (its buffer hook is not
// used). An interrupt or a sound that cannot be kept stops the play with `error` set; a
// stop by the caller's hooks leaves `error` as it is.
play_end demo_play(demo_session& session, uint32_t until_ms, const virtual_play_hooks& frames,
                   std::string& error);
// The longest a run waits for the music position to come to a position: the hour the
// watch follows a song for (player/song_watch.h), in ms of the demo's clock.
constexpr uint32_t position_wait_limit_ms = uint32_t(song_watch_limit_frames * 1000 / output_rate);

enum class position_wait {
    may_come,        // the position is stamped, or play may still bring it
    never,           // play came back short of it
    past_the_hour,   // position_wait_limit_ms passed without it and without a return
};
// How the wait for the music position to come to `position` stands at clock reading `now`.
position_wait wait_for_position(int32_t position, uint32_t now);
// Why the wait for `position` ends: where the song came back and the position it stays at
// or below, or the hour that passed and the position reached.
std::string wait_end_text(position_wait why, int32_t position);
// Starts the WAV at sample frame `begin` (no earlier than two buffers back).
int tape_begin(audio_tape& tape, uint64_t begin, std::string& error);
// Renders what is still missing up to sample frame `end` and closes the WAV.
int tape_finish(demo_session& session, uint64_t end, std::string& error);
