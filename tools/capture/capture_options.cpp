// Command-line parsing of veskarra-capture: every option, its value's range, and which
// options go with which mode.
#include "capture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_format.h"
#include "player/position_clock.h"

namespace {

// How an option's value is read. A flag has none; the numbers are checked against the
// row's range (a position also against the rows a pattern has, seconds as a decimal); an
// output's name (a file, or the folder of --frames) is kept as given.
enum class value_kind { flag, text, whole, position, milliseconds, seconds, file, folder };

// The modes, one bit each, for the modes an option goes with.
constexpr unsigned in_render = 1u << unsigned(capture_mode::render);
constexpr unsigned in_frame_at = 1u << unsigned(capture_mode::frame_at);
constexpr unsigned in_sheet = 1u << unsigned(capture_mode::contact_sheet);
constexpr unsigned in_module = 1u << unsigned(capture_mode::module);
constexpr unsigned in_demo = in_render | in_frame_at | in_sheet;

struct option_row {
    const char* name;
    value_kind kind;
    unsigned modes;      // the modes it goes with
    bool selects;        // it chooses its mode (there is one bit in `modes`)
    long low, high;      // a whole number's range
    const char* needs;   // another option it goes with only, or null
    const char* wants;   // what follows the name when its value is refused
    // Stores the value: `text` as given, `number` as read (seconds as 44100 Hz frames).
    // Null for an output, whose name goes to `output`.
    void (*store)(capture_options& o, const char* text, int64_t number);
    std::string capture_options::*output = nullptr;
};

constexpr const char* position_words =
    " takes a music position, order * 100 + row with a row from 0 to 63";
constexpr const char* ms_words = " takes milliseconds, a whole number from 0 to 9999998";

// Every option, in the order their values are read and checked.
const option_row option_rows[] = {
    {"--data", value_kind::text, in_demo, false, 0, 0, nullptr, nullptr,
     [](capture_options& o, const char* t, int64_t) { o.data_dir = t; }},
    {"--fps", value_kind::whole, in_demo, false, 1, 1000, nullptr,
     " takes a whole number from 1 to 1000",
     [](capture_options& o, const char*, int64_t n) { o.fps = int(n); }},
    {"--scale", value_kind::whole, in_render | in_frame_at, false, 1, 4, nullptr,
     " takes 1, 2, 3 or 4", [](capture_options& o, const char*, int64_t n) { o.scale = int(n); }},
    {"--from", value_kind::position, in_render, false, 0, last_clock_position, nullptr,
     position_words,
     [](capture_options& o, const char*, int64_t n) {
         o.has_from_position = true;
         o.from_position = uint32_t(n);
     }},
    {"--to", value_kind::position, in_render, false, 0, last_clock_position, nullptr,
     position_words,
     [](capture_options& o, const char*, int64_t n) {
         o.has_to_position = true;
         o.to_position = uint32_t(n);
     }},
    {"--from-ms", value_kind::milliseconds, in_render, false, 0, 9999998, nullptr, ms_words,
     [](capture_options& o, const char*, int64_t n) {
         o.has_from_ms = true;
         o.from_ms = uint32_t(n);
     }},
    {"--to-ms", value_kind::milliseconds, in_render, false, 0, 9999998, nullptr, ms_words,
     [](capture_options& o, const char*, int64_t n) {
         o.has_to_ms = true;
         o.to_ms = uint32_t(n);
     }},
    {"--frame-at-ms", value_kind::milliseconds, in_frame_at, true, 0, 9999998, nullptr, ms_words,
     [](capture_options& o, const char*, int64_t n) { o.frame_at_ms = uint32_t(n); }},
    {"--seconds", value_kind::seconds, in_module, false, 0, 0, nullptr,
     " takes a number of seconds above 0 and at most 3600",
     [](capture_options& o, const char*, int64_t n) {
         o.has_seconds = true;
         o.seconds_frames = uint64_t(n);
     }},
    {"--video", value_kind::file, in_render, false, 0, 0, nullptr, nullptr, nullptr,
     &capture_options::video},
    {"--frames", value_kind::folder, in_render, false, 0, 0, nullptr, nullptr, nullptr,
     &capture_options::frames_dir},
    {"--wav", value_kind::file, in_render | in_module, false, 0, 0, nullptr, nullptr, nullptr,
     &capture_options::wav},
    {"--png", value_kind::file, in_frame_at, false, 0, 0, nullptr, nullptr, nullptr,
     &capture_options::png},
    {"--contact-sheet", value_kind::file, in_sheet, true, 0, 0, nullptr, nullptr, nullptr,
     &capture_options::contact_sheet},
    {"--module", value_kind::text, in_module, true, 0, 0, nullptr, nullptr,
     [](capture_options& o, const char* t, int64_t) { o.module_file = t; }},
    {"--quiet", value_kind::flag, in_demo | in_module, false, 0, 0, nullptr, nullptr,
     [](capture_options& o, const char*, int64_t) { o.quiet = true; }},
    {"--info", value_kind::flag, in_module, false, 0, 0, nullptr, nullptr,
     [](capture_options& o, const char*, int64_t) { o.module_info = true; }},
    {"--every", value_kind::whole, in_render, false, 1, 1000000, "--frames",
     " takes a whole number of frames from 1 to 1000000",
     [](capture_options& o, const char*, int64_t n) { o.frames_every = uint32_t(n); }},
    {"--hd", value_kind::flag, in_render | in_frame_at, false, 0, 0, nullptr, nullptr,
     [](capture_options& o, const char*, int64_t) { o.hd = true; }},
};
constexpr int option_count = int(sizeof option_rows / sizeof option_rows[0]);

// The row of an option by name; option_count for none.
int option_index(const char* name)
{
    int k = 0;
    while (k < option_count && std::strcmp(name, option_rows[k].name) != 0)
        ++k;
    return k;
}

// A whole decimal number in [low, high]; the text must hold nothing else.
bool parse_number(const char* text, long low, long high, long& value)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

// A decimal number of seconds above 0 and at most one hour, as 44100 Hz frames: digits
// with at most one decimal point, nothing else (no sign, exponent or hexadecimal).
bool parse_seconds(const char* text, uint64_t& frames)
{
    bool digit = false, point = false;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9')
            digit = true;
        else if (*c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digit)
        return false;
    errno = 0;
    char* end = nullptr;
    const double s = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(s > 0.0) || s > 3600.0)
        return false;
    frames = uint64_t(std::llround(s * double{output_rate}));
    return frames > 0;
}

// Whether the option named was on the command line, by the marks of parse_capture_options.
bool was_given(const bool* seen, const char* name) { return seen[option_index(name)]; }

// A combination of options refused once every value is read: in the modes given, when
// `refused` holds, with `error`. Checked in the table's order.
struct combination_rule {
    unsigned modes;
    bool (*refused)(const capture_options& o, const bool* seen);
    const char* error;
};

const combination_rule combination_rules[] = {
    {in_render | in_frame_at,
     [](const capture_options&, const bool* seen) {
         return was_given(seen, "--hd") && was_given(seen, "--scale");
     },
     "--hd and --scale exclude each other"},
    {in_render,
     [](const capture_options& o, const bool*) {
         return o.video.empty() && o.frames_dir.empty() && o.wav.empty();
     },
     "nothing to write: give --video, --frames or --wav"},
    {in_render,
     [](const capture_options& o, const bool*) { return o.video == "-" && o.wav == "-"; },
     "--video and --wav cannot both go to standard output"},
    {in_render,
     [](const capture_options& o, const bool*) { return o.has_from_position && o.has_from_ms; },
     "--from and --from-ms exclude each other"},
    {in_render,
     [](const capture_options& o, const bool*) { return o.has_to_position && o.has_to_ms; },
     "--to and --to-ms exclude each other"},
    {in_render,
     [](const capture_options& o, const bool*) {
         return o.has_from_position && o.has_to_position && o.from_position > o.to_position;
     },
     "--from lies after --to"},
    {in_render,
     [](const capture_options& o, const bool*) {
         return o.has_from_ms && o.has_to_ms && o.from_ms >= o.to_ms;
     },
     "--from-ms must lie before --to-ms"},
    {in_frame_at, [](const capture_options& o, const bool*) { return o.png.empty(); },
     "--frame-at-ms needs --png out.png"},
    {in_module,
     [](const capture_options& o, const bool*) {
         return o.module_info && (!o.wav.empty() || o.has_seconds);
     },
     "--info writes nothing and takes no length: leave out --wav and --seconds"},
    {in_module,
     [](const capture_options& o, const bool*) { return o.wav.empty() && !o.module_info; },
     "--module needs --wav out.wav, or --info"},
};

// Reads a value as its row says; false when it is refused.
bool read_value(const option_row& row, const char* text, int64_t& number)
{
    long v = 0;
    uint64_t frames = 0;
    switch (row.kind) {
    case value_kind::flag:
    case value_kind::text:
    case value_kind::file:
    case value_kind::folder:
        return true;
    case value_kind::whole:
    case value_kind::milliseconds:
        if (!parse_number(text, row.low, row.high, v))
            return false;
        number = v;
        return true;
    case value_kind::position:
        if (!parse_number(text, row.low, row.high, v) || !valid_position(uint32_t(v)))
            return false;
        number = v;
        return true;
    case value_kind::seconds:
        if (!parse_seconds(text, frames))
            return false;
        number = int64_t(frames);
        return true;
    }
    return false;
}

}   // namespace

bool valid_position(uint32_t position)
{
    return position <= uint32_t(last_clock_position) && position % 100 < 64;
}

const char* capture_usage()
{
    return "usage:\n"
           "  veskarra-capture [--data DIR] [--fps N] [--scale 1|2|3|4 | --hd]\n"
           "                   [--from POS|--from-ms MS] [--to POS|--to-ms MS]\n"
           "                   (--video out.mp4 | --frames DIR [--every N]) [--wav out.wav] "
           "[--quiet]\n"
           "  veskarra-capture [--data DIR] --frame-at-ms MS --png out.png [--scale N | --hd]\n"
           "  veskarra-capture [--data DIR] --contact-sheet out.png\n"
           "  veskarra-capture --module FILE.mod --wav out.wav [--seconds S]\n"
           "  veskarra-capture --module FILE.mod --info\n"
           "POS is a music position, order * 100 + row; MS are milliseconds of the demo's clock.\n"
           "--hd: 1920x1080, the picture 4 times enlarged to 1280x960 between black bars.\n"
           "--every N: of the frames, only those whose number is a multiple of N.\n";
}

int parse_capture_options(int argc, const char* const* argv, capture_options& options,
                          std::string& error)
{
    options = capture_options();
    bool seen[option_count] = {};
    const char* values[option_count] = {};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
            return status_ok;
        }
        const int id = option_index(arg);
        if (id == option_count) {
            error = std::string("unknown option ") + arg;
            return status_usage;
        }
        if (seen[id]) {
            error = std::string(arg) + " given twice";
            return status_usage;
        }
        seen[id] = true;
        if (option_rows[id].kind != value_kind::flag) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string(arg) + " needs a value";
                return status_usage;
            }
            // A forgotten value must not turn the next option into a name.
            if (std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = std::string(arg) + " needs a value, not the option " + argv[i + 1];
                return status_usage;
            }
            values[id] = argv[++i];
        }
    }
    // The mode: the one option that selects it, or render when none does.
    int selector = -1;
    for (int id = 0; id < option_count; ++id) {
        if (!seen[id] || !option_rows[id].selects)
            continue;
        if (selector >= 0) {
            error = "choose one of --frame-at-ms, --contact-sheet and --module";
            return status_usage;
        }
        selector = id;
        for (unsigned m = 0; m < 4; ++m)
            if (option_rows[id].modes == 1u << m)
                options.mode = capture_mode(m);
    }
    for (int id = 0; id < option_count; ++id)
        if (seen[id] && !(option_rows[id].modes & (1u << unsigned(options.mode)))) {
            error = std::string(option_rows[id].name) + " does not go with " +
                    (selector < 0 ? "--video, --frames and --wav" : option_rows[selector].name);
            return status_usage;
        }

    for (int id = 0; id < option_count; ++id) {
        if (!seen[id])
            continue;
        const option_row& row = option_rows[id];
        if (row.needs && !was_given(seen, row.needs)) {
            error = std::string(row.name) + " goes with " + row.needs;
            return status_usage;
        }
        int64_t number = 0;
        if (!read_value(row, values[id], number)) {
            error = std::string(row.name) + row.wants;
            return status_usage;
        }
        if (row.output)
            options.*row.output = values[id];
        else
            row.store(options, values[id], number);
    }
    for (const combination_rule& rule : combination_rules)
        if ((rule.modes & (1u << unsigned(options.mode))) && rule.refused(options, seen)) {
            error = rule.error;
            return status_usage;
        }
    return status_ok;
}

std::vector<named_output> named_outputs(const capture_options& o)
{
    std::vector<named_output> outputs;
    for (const option_row& row : option_rows)
        if (row.output && !(o.*row.output).empty())
            outputs.push_back({row.name, &(o.*row.output), row.kind == value_kind::folder});
    return outputs;
}
