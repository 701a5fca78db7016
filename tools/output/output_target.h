// Where an output named on a command line really goes. A name may be a symbolic link (the
// bytes go where it leads, never over the link), or name a file this process already has
// open: "-", /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written to that
// open file, as a shell redirection means; the names under /dev and /proc are never
// created, replaced or renamed into. Also whether two outputs are the same file or one lies
// inside another, and whether an output is one of the tool's inputs, however each is spelt. Actions
// return 0, or -1 with the reason in `error`.
#pragma once
#include <string>
#include <sys/types.h>

struct output_target {
    std::string name;   // as the user gave it, for messages
    int fd = -1;        // the open file it names, or -1
    std::string path;   // otherwise the path with every link of the last part followed
};

// The name that means standard output.
constexpr const char* standard_output_name = "-";

// Follows `name` to where its bytes go. Fails on a link loop or chain too long, and on a
// descriptor that is not open for writing.
int resolve_output(const std::string& name, output_target& target, std::string& error);

// The folder a name lies in: "." for a bare name.
std::string parent_folder(const std::string& path);
// The last part of a name: "b" for "a/b".
std::string base_name(const std::string& path);

// One place on the system, comparable between outputs: the absolute path with the folder's
// links followed, and the file's device and inode when it exists.
struct output_place {
    std::string path;   // "" for an open descriptor
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};
output_place place_of(const output_target& target);
// Whether writing to `a` and `b` would write the same file.
bool same_place(const output_place& a, const output_place& b);
// Whether `inner` lies inside the folder `outer` (at any depth).
bool place_inside(const output_place& inner, const output_place& outer);
// Whether writing to `output` would write over the file that `input` names, however either
// is spelt (links, hard links, "./", an open descriptor such as /dev/stdin). An input that
// does not exist is compared by its path.
bool output_is_input(const output_target& output, const std::string& input);
// The running program's own file, an input of every tool: never to be written over.
constexpr const char* own_program = "/proc/self/exe";
