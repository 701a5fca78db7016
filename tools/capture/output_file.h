// Finished files appear only whole: every output is written under a temporary name and
// published at the end; a failed or interrupted render removes what it had written. A
// regular file (or a new name) is written as NAME.part beside it and renamed over NAME.
// Anything else a name already points to (a device, a FIFO, a terminal) and "-", standard
// output, is never renamed over and never removed: its bytes are put together in a private
// temporary folder and then copied into it in place. Also the interrupt flag set by SIGINT
// and SIGTERM.
#pragma once
#include <csignal>
#include <string>

// Set by SIGINT or SIGTERM; long loops stop and clean up when they see it.
extern volatile std::sig_atomic_t capture_interrupted;
// Installs the handlers and ignores SIGPIPE (a dead encoder shows up as a write error).
void install_interrupt_handlers();

// The name that means standard output.
constexpr const char* standard_output_name = "-";

struct output_file {
    std::string path;          // as given by the user; "-" is standard output
    std::string part;          // where the bytes go until they are complete
    std::string staging_dir;   // the private temporary folder of an in-place output, else ""
};

// 1 when `path` names standard output or an existing thing that is neither a regular file
// nor a folder: it is written in place.
int output_in_place(const std::string& path);
// 1 when `path` can be written: a file can be created there, or it is written in place
// and is writable. No side effects; `error` says why not.
int output_check(const std::string& path, std::string& error);
// Checks `path` and chooses where its bytes go (creating the private folder of an
// in-place output). 0, or -1 with `error` set.
int output_open(output_file& out, const std::string& path, std::string& error);
// Moves the complete bytes from `out.part` to `out.path`: a rename, or a copy in place.
// The temporary name is gone afterwards either way. 0, or -1 with `error` set.
int output_publish(output_file& out, std::string& error);
// Removes the temporary name (and the private folder); `out.path` itself is not touched.
void output_discard(output_file& out);

// The frames folder: FOLDER.part, renamed to FOLDER when complete.
std::string part_path(const std::string& path);
// Renames NAME.part to NAME. 0, or -1 with `error` set.
int publish_part(const std::string& path, std::string& error);
// Removes NAME.part (a file, or a directory and the files directly in it).
void discard_part(const std::string& path);
// 1 when a file can be created at `path` (its folder exists and is writable).
int can_create(const std::string& path, std::string& error);
