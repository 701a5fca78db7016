// The checks of the outputs a command line names, made before anything is written: that
// they are apart, that none is an input of the run, that none is a terminal, and whether
// one of them is standard error.
#include "output_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "demo/assets.h"
#include "output_target.h"

namespace {

// An output file named on the command line (the frames folder aside), followed to where
// its bytes go.
struct file_output {
    const char* option;
    const std::string* name;
    output_target target;
};

// The output files given, each followed through its links; a name that cannot be followed
// is left out here and reported when it is opened.
std::vector<file_output> file_outputs(const capture_options& o)
{
    std::vector<file_output> files;
    for (const named_output& n : named_outputs(o)) {
        file_output file{n.option, n.name, {}};
        std::string unused;
        if (!n.folder && resolve_output(*n.name, file.target, unused) == 0)
            files.push_back(file);
    }
    return files;
}

}   // namespace

bool outputs_apart(const capture_options& o, std::string& error)
{
    const std::vector<named_output> given = named_outputs(o);
    std::vector<output_place> places;
    for (const named_output& n : given) {
        output_target target;
        // A name that cannot be followed is reported when it is opened.
        if (resolve_output(*n.name, target, error) != 0)
            target.path = *n.name;
        places.push_back(place_of(target));
    }
    auto spelt = [&](size_t k) { return std::string(given[k].option) + " " + *given[k].name; };
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b) {
            if (same_place(places[a], places[b]))
                error = spelt(a) + " and " + spelt(b) + " are the same file";
            else if (place_inside(places[b], places[a]))
                error = spelt(b) + " lies inside " + spelt(a);
            else if (place_inside(places[a], places[b]))
                error = spelt(a) + " lies inside " + spelt(b);
            else
                continue;
            return false;
        }
    return true;
}

bool outputs_not_inputs(const capture_options& o, std::string& error)
{
    struct input {
        std::string path;
        std::string what;
    };
    std::vector<input> inputs = {{own_program, "the program itself"}};
    if (o.mode == capture_mode::module) {
        inputs.push_back({o.module_file, "the module it reads (--module " + o.module_file + ")"});
    } else {
        std::vector<const char*> names(std::begin(picture_list), std::end(picture_list));
        names.push_back(model_file_name);
        names.push_back(module_file_name);
        const std::string folder =
            o.data_dir.empty() || o.data_dir.back() == '/' ? o.data_dir : o.data_dir + "/";
        for (const char* name : names) {
            const std::string path = folder + name;
            inputs.push_back(
                {path, path + ", one of the demo's data files (--data " + o.data_dir + ")"});
        }
    }
    for (const file_output& output : file_outputs(o))
        for (const input& in : inputs)
            if (output_is_input(output.target, in.path)) {
                error =
                    std::string(output.option) + " " + *output.name + " would overwrite " + in.what;
                return false;
            }
    return true;
}

bool standard_error_taken(const capture_options& o)
{
    output_target standard_error;
    standard_error.fd = STDERR_FILENO;
    const output_place error_place = place_of(standard_error);
    for (const file_output& output : file_outputs(o))
        if (same_place(place_of(output.target), error_place))
            return true;
    return false;
}

bool outputs_not_terminals(const capture_options& o, std::string& error)
{
    for (const file_output& output : file_outputs(o)) {
        const output_target& target = output.target;
        bool terminal = target.fd >= 0 && isatty(target.fd);
        struct stat info = {};
        if (target.fd < 0 && stat(target.path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
            // Opened without waiting and without becoming this process's terminal.
            const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            terminal = fd >= 0 && isatty(fd);
            if (fd >= 0)
                close(fd);
        }
        if (terminal) {
            error = std::string(output.option) + " " + *output.name +
                    " is a terminal: its bytes are not written there (name a file, or redirect "
                    "to one or to a pipe)";
            return false;
        }
    }
    return true;
}
