// Rendering the demo to PNG frames, an MP4 and a WAV, and single frames.
#include "capture_render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/demo_data.h"
#include "demo/frame_loop.h"
#include "demo_render.h"
#include "frame_image.h"
#include "output_file.h"
#include "player/position_clock.h"
#include "player/position_reach.h"
#include "progress.h"
#include "video_pipe.h"

namespace {

// Everything a render writes, so that a failure can remove all of it. Every output is
// completed under its temporary name first and all are published together at the end.
struct render_outputs {
    wav_writer wav;
    bool wav_open = false;
    bool wav_is_temporary = false;   // the video's sound, not asked for as a WAV
    output_file video;               // the MP4, before the encoder takes it over
    bool video_open = false;
    video_encoder encoder;
    bool encoder_open = false;
    output_folder frames;
    bool frames_open = false;
};

void abandon(render_outputs& out)
{
    if (out.wav_open)
        wav_abandon(out.wav);
    if (out.encoder_open)
        encoder_abandon(out.encoder);
    else if (out.video_open)
        output_discard(out.video);
    if (out.frames_open)
        folder_discard(out.frames);
}

int fail(render_outputs& out, const std::string& error)
{
    abandon(out);
    return report_failure(error);
}

// Publishes every complete output; an interrupt that came before removes them all instead.
int publish_all(render_outputs& out, std::string& error)
{
    if (capture_interrupted) {
        error = interrupted_text;
        return -1;
    }
    if (out.video_open) {
        if (output_publish(out.video, error) != 0)
            return -1;
        out.video_open = false;
    }
    if (out.wav_open && !out.wav_is_temporary) {
        if (output_publish(out.wav.out, error) != 0)
            return -1;
        out.wav_open = false;
    }
    if (out.frames_open) {
        if (folder_publish(out.frames, error) != 0)
            return -1;
        out.frames_open = false;
    }
    return 0;
}

// The picture of the work frame at the size asked for.
void frame_picture(const capture_options& o, rgb_image& image)
{
    if (o.hd)
        frame_to_hd_rgb(work_frame, image);
    else
        frame_to_rgb(work_frame, o.scale, image);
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

// Whether play has come back short of where the range needs the music position to go:
// its start, or its end (its --to or the demo's own end, whichever comes first). The run
// would otherwise never end. A range that ends by time always ends.
bool range_unreachable(const capture_options& o, bool started)
{
    if (!started && o.has_from_position && !position_reachable(int32_t(o.from_position)))
        return true;
    if (o.has_to_ms)
        return false;
    const uint32_t last =
        o.has_to_position && o.to_position < last_position ? o.to_position : last_position;
    return !position_reachable(int32_t(last) + 1);
}

}   // namespace

std::string song_return_text()
{
    const song_return back = song_returned();
    char text[160];
    std::snprintf(text, sizeof text,
                  back.frozen ? "F00 froze the song at row %d of order %d: the music position "
                                "stays at %d or below"
                              : "the song came back to row %d of order %d and repeats from "
                                "there: the music position stays at %d or below",
                  int(back.row), int(back.order), int(last_stamped_position()));
    return text;
}

int report_written(std::FILE* stream)
{
    errno = 0;
    if (std::fflush(stream) == 0 && !std::ferror(stream))
        return status_ok;
    return report_failure(std::string("cannot write the report to standard output: ") +
                          std::strerror(errno ? errno : EIO));
}

int report_failure(const std::string& text)
{
    // Whatever failed after an interrupt failed because of it.
    std::fprintf(stderr, "veskarra-capture: %s\n",
                 capture_interrupted ? interrupted_text : text.c_str());
    return status_failure;
}

int run_render(const capture_options& o)
{
    install_interrupt_handlers();
    render_outputs out;
    std::string error;
    static demo_session session;
    session.fps = o.fps;
    session.notes = !o.stderr_taken;

    if (!o.video.empty() && !ffmpeg_available())
        return report_failure("ffmpeg is not installed: write --frames DIR and --wav instead");
    if (!o.frames_dir.empty()) {
        if (folder_open(out.frames, o.frames_dir, error) != 0)
            return fail(out, error);
        out.frames_open = true;
    }
    if (!o.video.empty()) {
        if (output_open(out.video, o.video, error) != 0)
            return fail(out, error);
        out.video_open = true;
    }
    if (!o.wav.empty() || !o.video.empty()) {
        out.wav_is_temporary = o.wav.empty();
        if (wav_open(out.wav, o.wav.empty() ? output_scratch(out.video, "sound.wav") : o.wav,
                     error) != 0)
            return fail(out, error);
        out.wav_open = true;
        session.tape.wav = &out.wav;
    }
    if (demo_start(session, o.data_dir.c_str(), error) != 0)
        return fail(out, error);
    if (!o.video.empty()) {
        const int width = o.hd ? hd_width : frame_width * o.scale;
        const int height = o.hd ? hd_height : frame_height * o.scale;
        if (encoder_start(out.encoder, out.video, width, height, o.fps, error) != 0)
            return fail(out, error);
        out.encoder_open = true;
        out.video_open = false;   // the encoder owns it now
    }
    position_reach_start();

    progress_meter meter;
    progress_start(meter, o.quiet);
    static rgb_image image;
    static yuv_image video_frame;
    bool started = false;
    uint64_t written = 0;
    uint64_t last_written = 0;
    uint64_t pictures = 0;   // frames written as PNG files
    uint32_t now = 0;
    int32_t position = 0;
    for (uint64_t k = 0;; ++k) {
        if (capture_interrupted)
            return fail(out, interrupted_text);
        now = virtual_frame_ms(k, o.fps);
        if (demo_audio_until(session, now, error) != 0)
            return fail(out, error);
        virtual_run_frame(session.run, now);
        position = music_position();
        if (range_over(o, position, now))
            break;
        if (range_unreachable(o, started)) {
            progress_end(meter, position, written, now);
            return fail(out, song_return_text() + ", so the range asked for never ends");
        }
        if (!started && range_started(o, position, now)) {
            started = true;
            if (tape_begin(session.tape, frame_first_sample(k, o.fps), error) != 0)
                return fail(out, error);
        }
        if (started) {
            if (!o.frames_dir.empty() && k % o.frames_every == 0) {
                frame_picture(o, image);
                char name[32];
                std::snprintf(name, sizeof name, "/frame_%06llu.png", (unsigned long long)k);
                int cause = 0;
                if (write_png(out.frames.staging + name, image, cause) != 0)
                    return fail(out, folder_write_error(out.frames,
                                                        "cannot write " + out.frames.path + name +
                                                            ": " + std::strerror(cause)));
                ++pictures;
            }
            if (!o.video.empty()) {
                frame_to_yuv420(work_frame, out.encoder.width, out.encoder.height, video_frame);
                if (encoder_write(out.encoder, video_frame, error) != 0)
                    return fail(out, error);
            }
            ++written;
            last_written = k;
        }
        progress_show(meter, position, written, now, false);
        if (session.run.state.quit_after_frame)
            break;
    }
    progress_end(meter, position, written, now);
    if (written == 0)
        return fail(out, "no frame of the demo lies in the range asked for");
    if (!o.frames_dir.empty() && pictures == 0)
        return fail(out, "no frame whose number is a multiple of " +
                             std::to_string(o.frames_every) + " lies in the range asked for");

    if (out.wav_open) {
        if (tape_finish(session, frame_first_sample(last_written + 1, o.fps), error) != 0 ||
            wav_complete(out.wav, error) != 0)
            return fail(out, error);
    }
    if (out.encoder_open) {
        out.encoder_open = false;
        if (encoder_finish(out.encoder, out.wav.out.part, error) != 0)
            return fail(out, error);
        out.video = out.encoder.out;   // the complete MP4, published with the others
        out.video_open = true;
        if (access(out.video.part.c_str(), F_OK) != 0)
            return fail(out, "cannot create " + o.video + ": the encoder wrote nothing");
    }
    if (publish_all(out, error) != 0)
        return fail(out, error);
    if (!o.quiet)
        std::fprintf(stderr, "wrote %llu frames at %d a second, %u ms of the demo\n",
                     (unsigned long long)written, o.fps,
                     unsigned((written * 1000 + uint64_t(o.fps) - 1) / uint64_t(o.fps)));
    if (!o.quiet && o.frames_every > 1)
        std::fprintf(stderr, "%llu of them as pictures: those whose number is a multiple of %u\n",
                     (unsigned long long)pictures, unsigned(o.frames_every));
    return status_ok;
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
        demo_session& session;
        progress_meter meter;
        std::string& error;
        uint32_t now;
        bool failed;   // interrupted, or the sound could not be kept
    } play{session, {}, error, 0, false};
    progress_start(play.meter, o.quiet);
    virtual_play_hooks hooks;
    hooks.user = &play;
    hooks.buffer = [](const int16_t* samples, int frames, void* user) {
        frame_at_play& p = *static_cast<frame_at_play*>(user);
        p.failed = tape_take(p.session.tape, samples, uint64_t(frames), p.error) != 0;
        return !p.failed;
    };
    hooks.before_frame = [](uint64_t, uint32_t, void* user) {
        frame_at_play& p = *static_cast<frame_at_play*>(user);
        if (capture_interrupted)
            p.error = interrupted_text;
        p.failed = capture_interrupted;
        return !p.failed;
    };
    hooks.frame = [](uint64_t, uint32_t now, void* user) {
        frame_at_play& p = *static_cast<frame_at_play*>(user);
        p.now = now;
        progress_show(p.meter, music_position(), 0, now, false);
        return true;
    };
    if (virtual_run_play(session.run, o.fps, o.frame_at_ms, hooks) != play_end::reached_time) {
        if (play.failed)
            return report_failure(error);
        progress_end(play.meter, music_position(), 0, play.now);
        return report_failure("the demo ends at " + std::to_string(play.now) +
                              " ms, before the time asked for");
    }
    progress_end(play.meter, music_position(), 1, o.frame_at_ms);
    static rgb_image image;
    frame_picture(o, image);
    output_file png;
    if (output_open(png, o.png, error) != 0)
        return report_failure(error);
    int cause = 0;
    if (write_png(png.part, image, cause) != 0) {
        output_discard(png);
        return report_failure(output_write_error(png, cause));
    }
    if (output_publish(png, error) != 0)
        return report_failure(error);
    return status_ok;
}
