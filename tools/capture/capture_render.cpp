// Rendering the demo to PNG frames, an MP4 and a WAV, and single frames.
#include "capture_render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "demo/demo_data.h"
#include "demo/frame_loop.h"
#include "demo_render.h"
#include "frame_image.h"
#include "output_file.h"
#include "player/position_clock.h"
#include "player/song_watch.h"
#include "progress.h"
#include "report.h"
#include "video_pipe.h"

namespace {

// Everything a render writes, each held by one owner until it is published or removed:
// the frames' private folder by `frames`, the MP4's by the encoder, the WAV's by `wav`
// (the sound of a video with no WAV asked for is a scratch file in the MP4's folder). An
// output not opened is left alone by every step.
struct render_outputs {
    output_folder frames;
    video_encoder encoder;
    wav_writer wav;
};

// Removes every output not yet published.
void abandon(render_outputs& out)
{
    wav_abandon(out.wav);
    encoder_abandon(out.encoder);
    folder_discard(out.frames);
}

// The picture of the work frame at the size asked for.
void frame_picture(const capture_options& o, rgb_image& image)
{
    if (o.hd)
        frame_to_hd_rgb(work_frame, image);
    else
        frame_to_rgb(work_frame, o.scale, image);
}

// Opens every output asked for under its private name, and the encoder.
int open_outputs(const capture_options& o, render_outputs& out, std::string& error)
{
    if (!o.video.empty() && !ffmpeg_available()) {
        error = "ffmpeg is not installed: write --frames DIR and --wav instead";
        return -1;
    }
    if (!o.frames_dir.empty() && folder_open(out.frames, o.frames_dir, error) != 0)
        return -1;
    if (!o.video.empty()) {
        const int width = o.hd ? hd_width : frame_width * o.scale;
        const int height = o.hd ? hd_height : frame_height * o.scale;
        if (encoder_open(out.encoder, o.video, width, height, o.fps, error) != 0)
            return -1;
    }
    if (!o.wav.empty())
        return wav_open(out.wav, o.wav, error);
    if (!o.video.empty())
        return wav_open(out.wav, output_scratch(out.encoder.out, "sound.wav"), error);
    return 0;
}

bool range_started(const capture_options& o, int32_t position, uint32_t now)
{
    if (o.has_from_position)
        return uint32_t(position) >= o.from_position;
    if (o.has_from_ms)
        return now >= o.from_ms;
    return true;
}

bool range_over(const capture_options& o, int32_t position, uint32_t now)
{
    if (o.has_to_position)
        return uint32_t(position) > o.to_position;
    if (o.has_to_ms)
        return now >= o.to_ms;
    return false;
}

// How the wait for the music position stands for the range at clock reading `now`: for
// its start until it has begun, and for its end (its --to, or the demo's own end, whichever
// comes first; waiting for last + 1 is waiting for the position to pass last). `awaited`
// gets the position it stopped waiting for. A range that ends by time always ends.
position_wait range_wait(const capture_options& o, bool started, uint32_t now, int32_t& awaited)
{
    if (!started && o.has_from_position) {
        awaited = int32_t(o.from_position);
        const position_wait wait = wait_for_position(awaited, now);
        if (wait != position_wait::may_come)
            return wait;
    }
    if (o.has_to_ms)
        return position_wait::may_come;
    const uint32_t last =
        o.has_to_position && o.to_position < last_position ? o.to_position : last_position;
    awaited = int32_t(last) + 1;
    return wait_for_position(awaited, now);
}

// One render's play: what it writes each frame, and how far it got.
struct render_play {
    const capture_options& o;
    render_outputs& out;
    demo_session& session;
    std::string& error;
    progress_meter meter;
    bool started = false;   // the range has begun
    bool failed = false;    // a frame could not be written, or the range never ends
    uint64_t written = 0;   // frames of the range
    uint64_t last_written = 0;
    uint64_t pictures = 0;   // of them written as PNG files
    int32_t position = 0;
    uint32_t now = 0;
};

bool stop(render_play& play, const std::string& error)
{
    play.error = error;
    play.failed = true;
    return false;
}

// The frame just drawn: the range's end, its start, then the frame written to every output.
bool take_frame(uint64_t k, uint32_t now, void* user)
{
    render_play& play = *static_cast<render_play*>(user);
    const capture_options& o = play.o;
    play.now = now;
    play.position = music_position();
    if (range_over(o, play.position, now))
        return false;
    int32_t awaited = 0;
    const position_wait wait = range_wait(o, play.started, now, awaited);
    if (wait != position_wait::may_come) {
        progress_end(play.meter, play.position, play.written, now);
        return stop(
            play, wait_end_text(wait, awaited) +
                      (wait == position_wait::never ? ", so the range asked for never ends" : ""));
    }
    if (!play.started && range_started(o, play.position, now)) {
        play.started = true;
        if (tape_begin(play.session.tape, frame_first_sample(k, o.fps), play.error) != 0)
            return stop(play, play.error);
    }
    if (play.started) {
        if (!o.frames_dir.empty() && k % o.frames_every == 0) {
            static rgb_image image;
            frame_picture(o, image);
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06llu.png", (unsigned long long)k);
            int cause = 0;
            if (write_png(play.out.frames.staging + name, image, cause) != 0)
                return stop(play, folder_write_error(play.out.frames,
                                                     "cannot write " + play.out.frames.path + name +
                                                         ": " + std::strerror(cause)));
            ++play.pictures;
        }
        if (!o.video.empty()) {
            static yuv_image video_frame;
            frame_to_yuv420(work_frame, play.out.encoder.width, play.out.encoder.height,
                            video_frame);
            if (encoder_write(play.out.encoder, video_frame, play.error) != 0)
                return stop(play, play.error);
        }
        ++play.written;
        play.last_written = k;
    }
    progress_show(play.meter, play.position, play.written, now, false);
    return true;
}

// Plays the demo over the range, writing its frames. 0, or -1 with `error` set.
int play_range(render_play& play)
{
    const capture_options& o = play.o;
    song_watch_start();
    progress_start(play.meter, o.quiet);
    virtual_play_hooks hooks;
    hooks.frame = take_frame;
    hooks.user = &play;
    const play_end end = demo_play(play.session, UINT32_MAX, hooks, play.error);
    if (play.failed || (end == play_end::stopped && !play.error.empty()))
        return -1;
    progress_end(play.meter, play.position, play.written, play.now);
    if (play.written == 0) {
        play.error = "no frame of the demo lies in the range asked for";
        return -1;
    }
    if (!o.frames_dir.empty() && play.pictures == 0) {
        play.error = "no frame whose number is a multiple of " + std::to_string(o.frames_every) +
                     " lies in the range asked for";
        return -1;
    }
    return 0;
}

// Completes the sound up to the range's end, then the MP4 with it.
int finish_outputs(const capture_options& o, render_play& play, std::string& error)
{
    render_outputs& out = play.out;
    if (!o.wav.empty() || !o.video.empty()) {
        const uint64_t end = frame_first_sample(play.last_written + 1, o.fps);
        if (tape_finish(play.session, end, error) != 0 || wav_complete(out.wav, error) != 0)
            return -1;
    }
    if (!o.video.empty()) {
        if (encoder_finish(out.encoder, out.wav.out.part, error) != 0)
            return -1;
        if (access(out.encoder.out.part.c_str(), F_OK) != 0) {
            error = "cannot create " + o.video + ": the encoder wrote nothing";
            return -1;
        }
    }
    return 0;
}

// Publishes every complete output; an interrupt that came before removes them all instead.
int publish_all(const capture_options& o, render_outputs& out, std::string& error)
{
    if (run_interrupted) {
        error = interrupted_text;
        return -1;
    }
    if (!o.video.empty() && output_publish(out.encoder.out, error) != 0)
        return -1;
    if (!o.wav.empty() && output_publish(out.wav.out, error) != 0)
        return -1;
    if (!o.frames_dir.empty() && folder_publish(out.frames, error) != 0)
        return -1;
    return 0;
}

}   // namespace

int run_render(const capture_options& o)
{
    install_interrupt_handlers();
    render_outputs out;
    static demo_session session;
    std::string error;
    session.fps = o.fps;
    session.notes = !o.stderr_taken;
    if (open_outputs(o, out, error) == 0) {
        if (!o.wav.empty() || !o.video.empty())
            session.tape.wav = &out.wav;
        render_play play{o, out, session, error, {}};
        if (demo_start(session, o.data_dir.c_str(), error) == 0 && play_range(play) == 0 &&
            finish_outputs(o, play, error) == 0 && publish_all(o, out, error) == 0) {
            if (!o.quiet)
                std::fprintf(
                    stderr, "wrote %llu frames at %d a second, %u ms of the demo\n",
                    (unsigned long long)play.written, o.fps,
                    unsigned((play.written * 1000 + uint64_t(o.fps) - 1) / uint64_t(o.fps)));
            if (!o.quiet && o.frames_every > 1)
                std::fprintf(stderr,
                             "%llu of them as pictures: those whose number is a multiple of %u\n",
                             (unsigned long long)play.pictures, unsigned(o.frames_every));
            return status_ok;
        }
    }
    abandon(out);
    return report_failure(error);
}

int run_frame_at(const capture_options& o)
{
    install_interrupt_handlers();
    std::string error;
    if (!output_check(o.png, error))
        return report_failure(error);
    static demo_session session;
    session.fps = o.fps;
    session.notes = !o.stderr_taken;
    if (demo_start(session, o.data_dir.c_str(), error) != 0)
        return report_failure(error);
    // The history up to the asked time is the video's, then one frame at exactly that time.
    struct frame_at_play {
        progress_meter meter;
        uint32_t now = 0;
    } play;
    progress_start(play.meter, o.quiet);
    virtual_play_hooks hooks;
    hooks.user = &play;
    hooks.frame = [](uint64_t, uint32_t now, void* user) {
        frame_at_play& p = *static_cast<frame_at_play*>(user);
        p.now = now;
        progress_show(p.meter, music_position(), 0, now, false);
        return true;
    };
    switch (demo_play(session, o.frame_at_ms, hooks, error)) {
    case play_end::reached_time:
        break;
    case play_end::stopped:
        return report_failure(error);
    case play_end::demo_ended:
        progress_end(play.meter, music_position(), 0, play.now);
        return report_failure("the demo ends at " + std::to_string(play.now) +
                              " ms, before the time asked for");
    }
    progress_end(play.meter, music_position(), 1, o.frame_at_ms);
    static rgb_image image;
    frame_picture(o, image);
    if (publish_png(o.png, image, error) != 0)
        return report_failure(error);
    return status_ok;
}
