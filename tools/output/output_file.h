// Finished files appear only whole: every output is written into a private folder of its
// own, made exclusively under a fresh name (.veskarra-XXXXXX) beside the output, and
// published at the end by a rename; a failed or interrupted run removes the private folder
// and everything in it, and never touches a name it did not make. Intermediate files (the
// video's stream and sound) live in the same folder. A name that is a link is followed: the
// output goes where it leads (output_target.h). A file this process has open ("-",
// /dev/stdout, /dev/fd/N) and anything else a name already points to (a device, a FIFO, a
// terminal) is never renamed over and never removed: its bytes are put together in a
// private folder under TMPDIR and then copied into it in place, or streamed into it by a
// writer that knows its length first (output_stream). A regular file that is replaced
// keeps its mode; one the user may not write is refused, as for any other writer. The
// private folder is held open by its parent folder's descriptor, so it is removed even when
// that folder is renamed during the run; a run whose output folder moved publishes nothing.
// Actions return 0, or -1 with the reason in `error`; predicates return bool.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>

#include "interrupts.h"
#include "output_target.h"

struct output_file {
    std::string path;           // as given by the user; "-" is standard output
    output_target target;       // where the bytes go
    std::string part;           // where the bytes go until they are complete
    std::string staging_dir;    // the private folder holding `part`, "" once published
    std::string staging_name;   // its name in the folder below
    int folder_fd = -1;         // the folder the private folder was made in
    bool in_place = false;      // copied into the target rather than renamed over it
};

// Whether `target` is an open file of this process or an existing thing that is neither a
// regular file nor a folder: it is written in place.
bool output_in_place(const output_target& target);
// Whether `path` can be written: a file can be created there (and an existing one may be
// written by this user), or it is written in place and is writable. No side effects;
// `error` says why not.
bool output_check(const std::string& path, std::string& error);
// Checks `path` and makes the private folder its bytes go to. 0, or -1 with `error` set.
int output_open(output_file& out, const std::string& path, std::string& error);
// A further file of the output's own, in its private folder (named `name` there).
std::string output_scratch(const output_file& out, const char* name);
// The reason a write to `out.part` failed with `cause`, naming the output, and for an
// in-place output the temporary folder that took the bytes (the one that may be full).
std::string output_write_error(const output_file& out, int cause);
// Moves the complete bytes from `out.part` to the target, a rename or a copy in place, and
// removes the private folder. 0, or -1 with `error` set; after an interrupt nothing is
// published.
int output_publish(output_file& out, std::string& error);
// Removes the private folder and all in it; the target itself is not touched.
void output_discard(output_file& out);
// Writes the bytes of one file into the private file `part`: 0, or -1 with `cause` set to
// the errno of the failure.
using output_writer = std::function<int(const std::string& part, int& cause)>;
// One output file written whole or not at all: opened (output_open), its bytes put into its
// private file by `write`, then published; on a failure the private folder goes and `error`
// names the output (output_write_error). 0, or -1 with `error` set.
int output_write(const std::string& path, const output_writer& write, std::string& error);
// For an in-place output: a new descriptor writing straight into the target (the open
// file, the device, the FIFO), for a writer that sends its bytes as they are made instead
// of through `part`. The caller closes it. -1 with `error` set on failure.
int output_stream(const output_file& out, std::string& error);

// A folder of files (the frames), put together in a private folder beside it. The folder
// named may exist when empty: it stays as it is, its mode included, until the publication
// puts the complete folder in its place with that mode.
struct output_folder {
    std::string path;           // as given, without trailing slashes
    std::string staging;        // the private folder the files go into, "" once published
    std::string staging_name;   // its name in the folder below
    int folder_fd = -1;         // the folder both lie in
    bool existed = false;
    mode_t mode = 0;   // of the existing folder
};
// 0, or -1 with `error` set; after an interrupt nothing is published.
int folder_open(output_folder& out, const std::string& path, std::string& error);
int folder_publish(output_folder& out, std::string& error);
void folder_discard(output_folder& out);
// Why a file could not be written into the private folder: `error`, or that the folder it
// lies in was moved or removed during the run.
std::string folder_write_error(const output_folder& out, const std::string& error);

// Whether a file can be created at `path` (its folder exists and is writable); when not,
// `error` says why.
bool can_create(const std::string& path, std::string& error);
// Writes all of `bytes` to `fd`, going on after interrupted calls unless the run is being
// interrupted. 0, or -1 with errno set.
int write_all(int fd, const char* bytes, size_t count);
