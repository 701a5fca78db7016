// ffmpeg driven through a pipe and two plain process runs, without a shell.
#include "video_pipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output_file.h"

namespace {

// Starts ffmpeg with `args`; with `pipe_fd` non-null its standard input is a pipe whose
// writing end is returned there, else /dev/null. Returns the pid or -1.
pid_t spawn_ffmpeg(const std::vector<std::string>& args, int* pipe_fd)
{
    int fds[2] = {-1, -1};
    if (pipe_fd && pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        if (pipe_fd) {
            close(fds[0]);
            close(fds[1]);
        }
        return -1;
    }
    if (pid == 0) {
        const int in = pipe_fd ? fds[0] : open("/dev/null", O_RDONLY);
        dup2(in, 0);
        if (pipe_fd)
            close(fds[1]);
        std::signal(SIGPIPE, SIG_DFL);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    watch_child(pid);
    if (pipe_fd) {
        close(fds[0]);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        *pipe_fd = fds[1];
    }
    return pid;
}

// Waits for the child; 1 when it exited with status 0 and no interrupt came meanwhile (an
// interrupt stops the child, see watch_child).
int wait_ok(pid_t pid)
{
    int status = 0;
    int result;
    while ((result = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    watch_child(0);
    return result == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run_interrupted;
}

const std::vector<std::string> quiet_args = {"ffmpeg", "-hide_banner", "-loglevel",
                                             "error",  "-nostdin",     "-y"};

}   // namespace

bool ffmpeg_available()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string dir = dirs.substr(start, colon - start);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/ffmpeg";
        struct stat info = {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        start = colon + 1;
    }
    return false;
}

int encoder_open(video_encoder& encoder, const std::string& path, int width, int height, int fps,
                 std::string& error)
{
    encoder = video_encoder();
    if (output_open(encoder.out, path, error) != 0)
        return -1;
    encoder.video_only = output_scratch(encoder.out, "video.mkv");
    encoder.width = width;
    encoder.height = height;
    // The frames come as limited-range BT.709 4:2:0 (frame_to_yuv420), and both sides of
    // ffmpeg say so: it converts nothing, and the encoder writes all four tags into the
    // stream, so a player shows the levels the frames hold.
    const std::vector<std::string> colour = {"-color_range",     "tv",    "-colorspace", "bt709",
                                             "-color_primaries", "bt709", "-color_trc",  "bt709"};
    // x264's superfast preset with a hexagon motion search and one more step of sub-pixel
    // refinement keeps a 1920x1080 capture at 60 frames a second faster than real time on
    // two cores. Constant quality (CRF 14) rather than a constant rate: the screen grain and
    // the white noise take several times the bits of a still scene. No adaptive
    // quantisation, which would take bits from the busiest blocks, the noise first, and a
    // weaker loop filter, since the edges of the enlarged pixels are the picture's own
    // (BENCHMARKS.md).
    std::vector<std::string> args = quiet_args;
    auto add = [&args](const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
    };
    add({"-f", "rawvideo", "-pix_fmt", "yuv420p"});
    add(colour);
    add({"-s", std::to_string(width) + "x" + std::to_string(height), "-framerate",
         std::to_string(fps), "-i", "pipe:0", "-c:v", "libx264", "-preset", "superfast",
         "-x264-params", "me=hex:subme=2:aq-mode=0:deblock=-2,-2", "-crf", "14"});
    add(colour);
    add({"-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", "-f", "matroska",
         encoder.video_only});
    encoder.pid = spawn_ffmpeg(args, &encoder.pipe_fd);
    if (encoder.pid < 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        encoder_abandon(encoder);
        return -1;
    }
    return 0;
}

int encoder_write(video_encoder& encoder, const yuv_image& image, std::string& error)
{
    if (image.width != encoder.width || image.height != encoder.height) {
        error = "a frame of the wrong size for the video";
        return -1;
    }
    if (write_all(encoder.pipe_fd, reinterpret_cast<const char*>(image.planes.data()),
                  image.planes.size()) != 0) {
        error = "ffmpeg stopped taking frames (see its message above)";
        return -1;
    }
    return 0;
}

int encoder_finish(video_encoder& encoder, const std::string& wav_path, std::string& error)
{
    close(encoder.pipe_fd);
    encoder.pipe_fd = -1;
    const int encoded = wait_ok(encoder.pid);
    encoder.pid = -1;
    if (!encoded) {
        error = "ffmpeg could not encode the video (see its message above)";
        encoder_abandon(encoder);
        return -1;
    }
    std::vector<std::string> args = quiet_args;
    const std::vector<std::string> rest = {"-i",
                                           encoder.video_only,
                                           "-i",
                                           wav_path,
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "1:a",
                                           "-c:v",
                                           "copy",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "192k",
                                           "-fflags",
                                           "+bitexact",
                                           "-flags:a",
                                           "+bitexact",
                                           "-map_metadata",
                                           "-1",
                                           "-movflags",
                                           "+faststart",
                                           "-f",
                                           "mp4",
                                           encoder.out.part};
    args.insert(args.end(), rest.begin(), rest.end());
    encoder.pid = spawn_ffmpeg(args, nullptr);
    const int muxed = encoder.pid >= 0 && wait_ok(encoder.pid);
    encoder.pid = -1;
    if (!muxed) {
        error = "ffmpeg could not add the sound to the video (see its message above)";
        encoder_abandon(encoder);
        return -1;
    }
    unlink(encoder.video_only.c_str());
    return 0;
}

void encoder_abandon(video_encoder& encoder)
{
    if (encoder.pipe_fd >= 0)
        close(encoder.pipe_fd);
    encoder.pipe_fd = -1;
    if (encoder.pid > 0) {
        kill(encoder.pid, SIGTERM);
        wait_ok(encoder.pid);
    }
    encoder.pid = -1;
    if (!encoder.video_only.empty())
        unlink(encoder.video_only.c_str());
    output_discard(encoder.out);
}
