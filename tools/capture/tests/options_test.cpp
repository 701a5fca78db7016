// The command line: what each mode accepts, the ranges of the values, and what is refused.
#include <gtest/gtest.h>

#include <vector>

#include "capture_options.h"

namespace {

// Puts the program name in front as argv[0], so each case lists only its arguments; `args` is
// taken by value, so the caller's vector is left unchanged.
int parse(std::vector<const char*> args, capture_options& options, std::string& error)
{
    args.insert(args.begin(), "veskarra-capture");
    return parse_capture_options(int(args.size()), args.data(), options, error);
}

// The same `o` is reused for every parse below, and the scale check after the second parse expects
// 2 again after the first set 4, so each parse must start from the defaults.
TEST(capture_options, accepts_each_mode_with_its_settings)
{
    capture_options o;
    std::string error;
    ASSERT_EQ(status_ok, parse({"--video", "a.mp4", "--wav", "a.wav", "--fps", "50", "--scale", "4",
                                "--from", "1000", "--to-ms", "120000", "--quiet"},
                               o, error))
        << error;
    EXPECT_EQ(capture_mode::render, o.mode);
    EXPECT_EQ(50, o.fps);
    EXPECT_EQ(4, o.scale);
    // --from gives a music position and --to-ms a time, and each end records which of its two
    // forms was given.
    EXPECT_TRUE(o.has_from_position && o.has_to_ms && !o.has_from_ms && !o.has_to_position);
    EXPECT_EQ(1000u, o.from_position);
    EXPECT_EQ(120000u, o.to_ms);
    EXPECT_TRUE(o.quiet);
    // With no --data the data folder defaults to "data".
    EXPECT_EQ("data", o.data_dir);

    ASSERT_EQ(status_ok,
              parse({"--data", "d", "--frame-at-ms", "5000", "--png", "f.png"}, o, error));
    EXPECT_EQ(capture_mode::frame_at, o.mode);
    EXPECT_EQ(5000u, o.frame_at_ms);
    EXPECT_EQ(2, o.scale);   // the screen, by default
    EXPECT_FALSE(o.hd);

    ASSERT_EQ(status_ok, parse({"--video", "v.mp4", "--hd"}, o, error)) << error;
    EXPECT_TRUE(o.hd);
    ASSERT_EQ(status_ok, parse({"--frame-at-ms", "61000", "--png", "f.png", "--hd"}, o, error));
    EXPECT_TRUE(o.hd);

    ASSERT_EQ(status_ok, parse({"--contact-sheet", "s.png"}, o, error));
    EXPECT_EQ(capture_mode::contact_sheet, o.mode);

    ASSERT_EQ(status_ok,
              parse({"--module", "m.mod", "--wav", "m.wav", "--seconds", "1.5"}, o, error));
    EXPECT_EQ(capture_mode::module, o.mode);
    EXPECT_TRUE(o.has_seconds);
    // Seconds become sample frames at 44100 per second: 1.5 × 44100 = 66150.
    EXPECT_EQ(66150u, o.seconds_frames);
    EXPECT_FALSE(o.module_info);

    // "-" alone is standard output, not an option.
    ASSERT_EQ(status_ok, parse({"--module", "m.mod", "--wav", "-", "--seconds", ".5"}, o, error));
    EXPECT_EQ("-", o.wav);
    // A leading dot is accepted: .5 × 44100 = 22050.
    EXPECT_EQ(22050u, o.seconds_frames);

    ASSERT_EQ(status_ok, parse({"--module", "m.mod", "--info"}, o, error)) << error;
    EXPECT_EQ(capture_mode::module, o.mode);
    EXPECT_TRUE(o.module_info);

    // Without --every each frame is written, so frames_every is 1.
    ASSERT_EQ(status_ok, parse({"--frames", "out", "--from", "1362", "--to", "1362"}, o, error));
    EXPECT_EQ(1u, o.frames_every);
    ASSERT_EQ(status_ok, parse({"--frames", "out", "--every", "150", "--hd"}, o, error)) << error;
    EXPECT_EQ(150u, o.frames_every);
    // --wav alone is a complete command line.
    ASSERT_EQ(status_ok, parse({"--wav", "w.wav"}, o, error));
}

TEST(capture_options, refuses_bad_command_lines_with_a_reason)
{
    // Every case must be refused with status_usage and a non-empty reason: missing or empty
    // values, repeated options, values out of range or in the wrong form, an end before its start,
    // two forms of the same end, and options that belong to another mode.
    const std::vector<std::vector<const char*>> cases = {
        {},                // nothing to write
        {"--quiet"},       // still nothing to write
        {"--video"},       // missing value
        {"--video", ""},   // empty value
        {"--bogus"},
        {"--frames", "d", "--frames", "e"},   // twice
        {"--frames", "d", "--fps", "0"},
        {"--frames", "d", "--fps", "60x"},
        {"--frames", "d", "--fps", "-5"},
        {"--frames", "d", "--fps", "1001"},
        {"--frames", "d", "--scale", "5"},
        {"--frames", "d", "--scale", "1.5"},
        {"--frames", "d", "--from", "170"},   // row 70 does not exist
        {"--frames", "d", "--from", "12900"},
        {"--frames", "d", "--from", "500", "--to", "400"},
        {"--frames", "d", "--from", "500", "--from-ms", "10"},
        {"--frames", "d", "--to", "500", "--to-ms", "10"},
        {"--frames", "d", "--from-ms", "2000", "--to-ms", "2000"},
        {"--frames", "d", "--from-ms", "99999999"},
        {"--frames", "d", "--png", "p.png"},   // --png belongs to --frame-at-ms
        {"--frames", "d", "--seconds", "3"},
        {"--frame-at-ms", "100"},   // no --png
        {"--frame-at-ms", "100", "--png", "p.png", "--wav", "w.wav"},
        {"--frame-at-ms", "100", "--png", "p.png", "--from", "100"},
        {"--frames", "d", "--hd", "--scale", "2"},   // two sizes
        {"--contact-sheet", "s.png", "--scale", "2"},
        {"--contact-sheet", "s.png", "--hd"},
        {"--contact-sheet", "s.png", "--frame-at-ms", "5", "--png", "p.png"},
        {"--module", "m.mod"},   // no --wav
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "0"},
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "3601"},
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "nan"},
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "0x10"},   // decimal only
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "1e1"},
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "1.5.2"},
        {"--module", "m.mod", "--wav", "w.wav", "--seconds", "."},
        {"--frames", "--quiet"},   // a forgotten value, not a name
        {"--frames", "d", "--wav", "--quiet", "--quiet"},
        {"--module", "m.mod", "--wav", "w.wav", "--data", "d"},
        {"--module", "m.mod", "--wav", "w.wav", "--video", "v.mp4"},
        {"--module", "m.mod", "--wav", "w.wav", "--hd"},
        {"--module", "m.mod", "--info", "--wav", "w.wav"},   // --info writes nothing
        {"--module", "m.mod", "--info", "--seconds", "2"},
        {"--frames", "d", "--info"},            // --info belongs to --module
        {"--video", "v.mp4", "--every", "2"},   // --every picks frames of --frames
        {"--frames", "d", "--every", "0"},
        {"--frame-at-ms", "100", "--png", "p.png", "--every", "2"},
    };
    // A fresh options object and error string per case, so no earlier case can affect the next.
    for (const auto& args : cases) {
        capture_options o;
        std::string error;
        std::string line;
        // The arguments joined into one line, printed with a failing expectation to show which
        // case failed.
        for (const char* a : args)
            line += std::string(a) + " ";
        EXPECT_EQ(status_usage, parse(args, o, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// --help with other options returns status_ok and sets `help`, rather than being refused like an
// unknown option.
TEST(capture_options, help_is_not_an_error)
{
    capture_options o;
    std::string error;
    EXPECT_EQ(status_ok, parse({"--frames", "d", "--help"}, o, error));
    EXPECT_TRUE(o.help);
}

}   // namespace
