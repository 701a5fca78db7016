// Finished files appear only whole: every output is written into a private folder of its
// own, made exclusively under a fresh name (.veskarra-XXXXXX) beside the output, and
// published at the end by a rename; a failed or interrupted run removes the private folder
// and everything in it, and never touches a name it did not make. Intermediate files (the
// video's stream and sound) live in the same folder. Anything else a name already points to
// (a device, a FIFO, a terminal) and "-", standard output, is never renamed over and never
// removed: its bytes are put together in a private folder under TMPDIR and then copied into
// it in place. Also the interrupt flag set by SIGINT, SIGTERM and SIGHUP. Actions return 0,
// or -1 with the reason in `error`; predicates return bool.
#pragma once
#include <csignal>
#include <string>
#include <sys/types.h>

// Set by SIGINT, SIGTERM or SIGHUP; long loops stop and clean up when they see it.
extern volatile std::sig_atomic_t capture_interrupted;
// Installs the handlers and ignores SIGPIPE (a dead encoder shows up as a write error). A
// SIGHUP that was ignored when the tool started (nohup) stays ignored.
void install_interrupt_handlers();
// The child process an interrupt also stops (with SIGTERM), or 0 for none: a wait for it
// then ends at once instead of when the child has finished on its own.
void watch_child(pid_t pid);
// What a run says when an interrupt stopped it.
constexpr const char* interrupted_text = "interrupted; nothing was kept";

// The name that means standard output.
constexpr const char* standard_output_name = "-";

struct output_file {
    std::string path;          // as given by the user; "-" is standard output
    std::string part;          // where the bytes go until they are complete
    std::string staging_dir;   // the private folder holding `part`, "" once published
    bool in_place = false;     // copied into `path` rather than renamed over it
};

// Whether `path` names standard output or an existing thing that is neither a regular file
// nor a folder: it is written in place.
bool output_in_place(const std::string& path);
// Whether `path` can be written: a file can be created there, or it is written in place
// and is writable. No side effects; `error` says why not.
bool output_check(const std::string& path, std::string& error);
// Checks `path` and makes the private folder its bytes go to. 0, or -1 with `error` set.
int output_open(output_file& out, const std::string& path, std::string& error);
// A further file of the output's own, in its private folder (named `name` there).
std::string output_scratch(const output_file& out, const char* name);
// Moves the complete bytes from `out.part` to `out.path`, a rename or a copy in place, and
// removes the private folder. 0, or -1 with `error` set; after an interrupt nothing is
// published.
int output_publish(output_file& out, std::string& error);
// Removes the private folder and all in it; `out.path` itself is not touched.
void output_discard(output_file& out);

// A folder of files (the frames), put together in a private folder beside it. The folder
// named may exist when empty: it stays as it is, its mode included, until the publication
// puts the complete folder in its place with that mode.
struct output_folder {
    std::string path;      // as given, without trailing slashes
    std::string staging;   // the private folder the files go into, "" once published
    bool existed = false;
    mode_t mode = 0;   // of the existing folder
};
// 0, or -1 with `error` set; after an interrupt nothing is published.
int folder_open(output_folder& out, const std::string& path, std::string& error);
int folder_publish(output_folder& out, std::string& error);
void folder_discard(output_folder& out);

// Whether a file can be created at `path` (its folder exists and is writable); when not,
// `error` says why.
bool can_create(const std::string& path, std::string& error);
// The folder a name lies in: "." for a bare name.
std::string parent_folder(const std::string& path);
