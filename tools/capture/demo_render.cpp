// The virtual-clock run of the demo: start-up, the device's buffer requests, frames.
#include "demo_render.h"

#include <cstdio>
#include <cstring>

#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/virtual_run.h"
#include "interrupts.h"
#include "player/position_clock.h"
#include "player/song_watch.h"
#include "sys/virtual_host.h"

// Adds one rendered buffer to the tape, writing what falls inside the range.
int tape_take(audio_tape& tape, const int16_t* samples, uint64_t frames, std::string& error)
{
    // The count grows even with no WAV, so sample frame indices stay in step with the demo's
    // clock.
    const uint64_t first = tape.rendered;
    tape.rendered += frames;
    if (!tape.wav)
        return 0;
    // The newest 2 * device_buffer_frames frames slide: with N frames per buffer, holding 2N and
    // adding N drops the oldest N, and kept_start moves up by N. Samples are stereo, so frame f
    // starts at kept[2f].
    if (!tape.begin_known) {
        // Keep the newest two buffers: the range starts no earlier than that.
        if (tape.kept_frames + frames > 2 * device_buffer_frames) {
            const uint64_t drop = tape.kept_frames + frames - 2 * device_buffer_frames;
            std::memmove(tape.kept, tape.kept + drop * 2,
                         size_t(tape.kept_frames - drop) * bytes_per_frame);
            tape.kept_start += drop;
            tape.kept_frames -= drop;
        }
        std::memcpy(tape.kept + tape.kept_frames * 2, samples, size_t(frames) * bytes_per_frame);
        tape.kept_frames += frames;
        return 0;
    }
    // Clip to [begin, end): a buffer at 1000 of 512 frames with begin 1200 writes 312 frames,
    // starting at sample 400.
    const uint64_t from = first > tape.begin ? first : tape.begin;
    const uint64_t to = first + frames < tape.end ? first + frames : tape.end;
    if (from >= to)
        return 0;
    return wav_write(*tape.wav, samples + (from - first) * 2, to - from, error);
}

// Multiplying before dividing rounds each frame down on its own, so rounding never adds up over
// many frames.
uint64_t frame_first_sample(uint64_t k, int fps) { return k * output_rate / uint64_t(fps); }

int demo_start(demo_session& session, const char* dir, std::string& error)
{
    // The virtual host is selected first, so that loading and start-up run on it.
    host_use_virtual();
    if (load_assets(dir) != 0) {
        error = std::string("cannot load the demo's data from ") + dir + ": " + asset_failure();
        return -1;
    }
    const char* refused = nullptr;
    // A refused module leaves refused set, but the start still succeeds.
    if (virtual_run_start(session.run, &refused) != 0) {
        error = "the player could not open its output";
        return -1;
    }
    // As in the demo, a module that cannot be played gives way to a silent one.
    if (refused && session.notes)
        std::fprintf(stderr, "veskarra-capture: %s, playing silently\n", refused);
    return 0;
}

namespace {

// A play of the session: the caller's frame hooks, and why the play itself stopped.
struct session_play {
    demo_session& session;
    const virtual_play_hooks& frames;
    std::string& error;
};

// A failed WAV write returns false and stops the play, with error already set by tape_take.
bool take_buffer(const int16_t* samples, int frames, void* user)
{
    session_play& play = *static_cast<session_play*>(user);
    return tape_take(play.session.tape, samples, uint64_t(frames), play.error) == 0;
}

// An interrupt is checked before the caller's hook; either hook may be absent.
bool before_frame(uint64_t k, uint32_t ms, void* user)
{
    session_play& play = *static_cast<session_play*>(user);
    if (run_interrupted) {
        play.error = interrupted_text;
        return false;
    }
    return !play.frames.before_frame || play.frames.before_frame(k, ms, play.frames.user);
}

bool after_frame(uint64_t k, uint32_t ms, void* user)
{
    session_play& play = *static_cast<session_play*>(user);
    return !play.frames.frame || play.frames.frame(k, ms, play.frames.user);
}

}   // namespace

// The caller's buffer hook is replaced, so every buffer reaches the tape.
play_end demo_play(demo_session& session, uint32_t until_ms, const virtual_play_hooks& frames,
                   std::string& error)
{
    session_play play{session, frames, error};
    virtual_play_hooks hooks;
    hooks.buffer = take_buffer;
    hooks.before_frame = before_frame;
    hooks.frame = after_frame;
    hooks.user = &play;
    return virtual_run_play(session.run, session.fps, until_ms, hooks);
}

// Unreachable is checked first, so a song that comes back short of the position is reported as
// never, even past the hour.
position_wait wait_for_position(int32_t position, uint32_t now)
{
    if (!position_reachable(position))
        return position_wait::never;
    if (position_stamped(position) || now < position_wait_limit_ms)
        return position_wait::may_come;
    return position_wait::past_the_hour;
}

// The text is cut off at 199 characters.
std::string wait_end_text(position_wait why, int32_t position)
{
    const song_return back = song_returned();
    char text[200];
    if (why == position_wait::past_the_hour)
        std::snprintf(text, sizeof text,
                      "the music position is still at %d after an hour of the demo, the longest "
                      "a capture waits for it to come to %d",
                      int(music_position()), int(position));
    else
        std::snprintf(text, sizeof text,
                      back.frozen ? "F00 froze the song at row %d of order %d: the music position "
                                    "stays at %d or below"
                                  : "the song came back to row %d of order %d and repeats from "
                                    "there: the music position stays at %d or below",
                      int(back.row), int(back.order), int(last_stamped_position()));
    return text;
}

// Writes the kept frames from begin up to the kept end or tape.end, whichever is earlier. For
// example, kept_start 1000, 2048 kept frames and begin 1500 write 1548 frames. Later buffers are
// written by tape_take once begin_known is set.
int tape_begin(audio_tape& tape, uint64_t begin, std::string& error)
{
    tape.begin = begin;
    tape.begin_known = true;
    if (!tape.wav || tape.kept_frames == 0)
        return 0;
    if (begin < tape.kept_start) {
        error = "internal error: the sound before the range was not kept";
        return -1;
    }
    const uint64_t kept_end = tape.kept_start + tape.kept_frames;
    const uint64_t to = kept_end < tape.end ? kept_end : tape.end;
    if (begin >= to)
        return 0;
    return wav_write(*tape.wav, tape.kept + (begin - tape.kept_start) * 2, to - begin, error);
}

int tape_finish(demo_session& session, uint64_t end, std::string& error)
{
    audio_tape& tape = session.tape;
    // Set before the loop, so tape_take clips the last buffer at end.
    tape.end = end;
    // Buffers rendered before the end was known may reach past it: cut them off.
    if (tape.wav && tape.begin_known && end >= tape.begin && tape.wav->frames > end - tape.begin &&
        wav_truncate(*tape.wav, end - tape.begin, error) != 0)
        return -1;
    // Go on requesting buffers, as the device would, until the range is complete.
    static int16_t buffer[device_buffer_frames * 2];
    while (tape.rendered < end) {
        // Each request starts from a zeroed buffer.
        std::memset(buffer, 0, sizeof buffer);
        virtual_run_buffer(session.run, buffer);
        if (tape_take(tape, buffer, device_buffer_frames, error) != 0)
            return -1;
    }
    return 0;
}
