// MP4 output through ffmpeg, when it is installed: frames are piped raw, as limited-range
// BT.709 4:2:0 video (frame_to_yuv420), into an H.264 encoder writing a temporary video-only
// file in the output's private folder; at the end the WAV is added as AAC into out.part,
// which the caller publishes (output_file.h). Quality: x264 (preset superfast, hexagon
// search) at a constant quality, CRF 14, tagged BT.709 limited range with BT.709 primaries
// and transfer; AAC at 192 kbit/s.
#pragma once
#include <string>
#include <sys/types.h>

#include "frame_image.h"
#include "output_file.h"

struct video_encoder {
    output_file out;          // the final .mp4 and its temporary name
    std::string video_only;   // temporary H.264 stream in Matroska, beside out.part
    pid_t pid = -1;
    int pipe_fd = -1;
    int width = 0;   // the frames' size
    int height = 0;
};

// Whether an executable ffmpeg is on the PATH.
bool ffmpeg_available();
// Opens the MP4 output `path` (output_open) and starts encoding into it: from here on the
// encoder owns the output and its private folder, until the caller publishes encoder.out
// or calls encoder_abandon. 0, or -1 with `error` set and nothing left behind.
int encoder_open(video_encoder& encoder, const std::string& path, int width, int height, int fps,
                 std::string& error);
// Pipes one frame of encoder.width x encoder.height. 0, or -1 with `error` set.
int encoder_write(video_encoder& encoder, const yuv_image& image, std::string& error);
// Ends the video stream and adds the sound from `wav_path`: the complete MP4 is then at
// encoder.out.part, for the caller to publish with output_publish. On failure (an interrupt
// included) everything is removed as by encoder_abandon.
int encoder_finish(video_encoder& encoder, const std::string& wav_path, std::string& error);
// Stops ffmpeg and removes every temporary file and the private folder; the final name is
// not touched. Does nothing to an encoder never opened.
void encoder_abandon(video_encoder& encoder);
