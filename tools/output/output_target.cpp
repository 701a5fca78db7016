// Following output names through their links, and comparing the places they lead to.
#include "output_target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before a name counts as a loop, as the system's own limit.
constexpr int max_links = 40;

// The descriptor a name stands for, or -1: "-", /dev/stdout, /dev/stderr, /dev/stdin,
// /dev/fd/N, /proc/self/fd/N and /proc/PID/fd/N with this process's PID.
int descriptor_named(const std::string& name)
{
    if (name == standard_output_name || name == "/dev/stdout")
        return STDOUT_FILENO;
    if (name == "/dev/stderr")
        return STDERR_FILENO;
    if (name == "/dev/stdin")
        return STDIN_FILENO;
    // Names /proc/PID/fd/N only when PID is this process's own: with PID 4321 the prefix is
    // "/proc/4321/fd/".
    const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string& prefix :
         {std::string("/dev/fd/"), std::string("/proc/self/fd/"), own}) {
        // A bare prefix such as "/dev/fd/" names no descriptor, so the next prefix is tried.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
            continue;
        const std::string digits = name.substr(prefix.size());
        // Any non-digit, or more than 9 digits, gives -1 at once without trying the other
        // prefixes: "/dev/fd/3x" is not a descriptor. Nine digits always fit in an int for atoi.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::atoi(digits.c_str());
    }
    return -1;
}

}   // namespace

std::string parent_folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "/a" gives "/", and "b" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // A trailing slash gives an empty name: "a/" gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// `path` made absolute, with the links of its existing part followed and "." and ".."
// taken away, so that every spelling of one place gives the same text.
std::string absolute_path(const std::string& path)
{
    char resolved[PATH_MAX];
    // realpath succeeds only when the whole path exists. Otherwise the parent is made absolute
    // recursively and the missing last part is appended.
    if (realpath(path.c_str(), resolved))
        return resolved;
    const std::string base = base_name(path);
    const std::string parent = parent_folder(path);
    // For "/" the parent is the path itself, which ends the recursion.
    std::string above = parent == path ? parent : absolute_path(parent);
    if (base.empty() || base == ".")
        return above;
    // ".." drops the last part of the already resolved parent, so links above it are followed
    // first.
    if (base == "..")
        return parent_folder(above);
    return above == "/" ? "/" + base : above + "/" + base;
}

}   // namespace

int resolve_output(const std::string& name, output_target& target, std::string& error)
{
    target = output_target();
    target.name = name;
    std::string path = name;
    // Links are followed one at a time so that each step is checked for a descriptor name: a link
    // to /dev/stdout writes to standard output.
    for (int links = 0;; ++links) {
        const int fd = descriptor_named(path);
        if (fd >= 0) {
            const int flags = fcntl(fd, F_GETFL);
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
                error = "cannot write " + name + ": " +
                        (flags < 0 ? std::strerror(errno) : "it is open for reading only");
                return -1;
            }
            target.fd = fd;
            return 0;
        }
        struct stat info = {};
        // The loop ends at the first part that is missing or is not a link, so the final path may
        // not exist yet.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        // Once 40 links have been followed, the next one fails with ELOOP.
        if (links == max_links) {
            error = "cannot write " + name + ": " + std::strerror(ELOOP);
            return -1;
        }
        char link[PATH_MAX];
        // One byte is held back because readlink does not add the terminating zero.
        const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0) {
            error = "cannot write " + name + ": " + std::strerror(errno);
            return -1;
        }
        link[n] = 0;
        // A relative link is read from the folder the link lies in: "out/x" leading to "y" gives
        // "out/y".
        path = link[0] == '/' ? std::string(link) : parent_folder(path) + "/" + link;
    }
    target.path = path;
    return 0;
}

output_place place_of(const output_target& target)
{
    output_place place;
    struct stat info = {};
    if (target.fd >= 0) {
        if (fstat(target.fd, &info) == 0)
            place.exists = true, place.device = info.st_dev, place.inode = info.st_ino;
        return place;
    }
    // Trailing slashes name the same thing.
    std::string path = target.path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    place.path = absolute_path(path);
    if (stat(path.c_str(), &info) == 0)
        place.exists = true, place.device = info.st_dev, place.inode = info.st_ino;
    return place;
}

bool same_place(const output_place& a, const output_place& b)
{
    // Device and inode match even for hard links and different spellings of one existing file.
    if (a.exists && b.exists && a.device == b.device && a.inode == b.inode)
        return true;
    // A descriptor's empty path never matches by text.
    return !a.path.empty() && a.path == b.path;
}

bool place_inside(const output_place& inner, const output_place& outer)
{
    if (inner.path.empty() || outer.path.empty())
        return false;
    // The slash keeps "/a/bc" from counting as inside "/a/b", and the length test keeps a folder
    // from lying inside itself.
    const std::string prefix = outer.path == "/" ? "/" : outer.path + "/";
    return inner.path.size() > prefix.size() && inner.path.compare(0, prefix.size(), prefix) == 0;
}

bool output_is_input(const output_target& output, const std::string& input)
{
    output_target read;
    read.path = input;   // read through its links, as opening it does
    return same_place(place_of(output), place_of(read));
}
