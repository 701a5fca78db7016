// Temporary output names, their publication and removal, and the interrupt flag.
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

volatile std::sig_atomic_t capture_interrupted = 0;

namespace {

void on_interrupt(int) { capture_interrupted = 1; }

// Removes the files directly in `dir`, then `dir`.
void remove_folder(const std::string& dir)
{
    if (DIR* handle = opendir(dir.c_str())) {
        while (dirent* entry = readdir(handle))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((dir + "/" + entry->d_name).c_str());
        closedir(handle);
    }
    rmdir(dir.c_str());
}

// Writes all of `bytes` to `fd`, going on after interrupted calls unless the run is
// being interrupted. 0, or -1 with errno set.
int write_all(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR && !capture_interrupted)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return -1;
        }
        bytes += n;
        count -= size_t(n);
    }
    return 0;
}

// Copies the file `from` into the open descriptor `to`. 0, or -1 with `error` set.
int copy_file(const std::string& from, int to, const std::string& path, std::string& error)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return -1;
    }
    static char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR && !capture_interrupted)
            continue;
        if (n < 0) {
            error = "cannot read " + from + ": " + std::strerror(errno);
            close(in);
            return -1;
        }
        if (n == 0)
            break;
        if (write_all(to, buffer, size_t(n)) != 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            close(in);
            return -1;
        }
    }
    close(in);
    return 0;
}

// Copies the complete bytes into the device, FIFO or standard output named `out.path`,
// opened for writing only: nothing is created, truncated or renamed there.
int publish_in_place(const output_file& out, std::string& error)
{
    if (out.path == standard_output_name) {
        std::fflush(stdout);
        return copy_file(out.part, STDOUT_FILENO, "standard output", error);
    }
    int to;
    do
        to = open(out.path.c_str(), O_WRONLY | O_CLOEXEC);
    while (to < 0 && errno == EINTR && !capture_interrupted);
    if (to < 0) {
        error = "cannot write " + out.path + ": " + std::strerror(errno);
        return -1;
    }
    int status = copy_file(out.part, to, out.path, error);
    if (close(to) != 0 && status == 0) {
        error = "cannot write " + out.path + ": " + std::strerror(errno);
        status = -1;
    }
    return status;
}

}   // namespace

bool output_in_place(const std::string& path)
{
    if (path == standard_output_name)
        return true;
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool output_check(const std::string& path, std::string& error)
{
    if (path == standard_output_name)
        return true;
    if (!output_in_place(path))
        return can_create(path, error);
    if (access(path.c_str(), W_OK) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int output_open(output_file& out, const std::string& path, std::string& error)
{
    out = output_file();
    out.path = path;
    if (!output_check(path, error))
        return -1;
    if (!output_in_place(path)) {
        out.part = part_path(path);
        return 0;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/veskarra-capture-XXXXXX";
    if (!mkdtemp(&dir[0])) {
        error = "cannot write " + path + ": no temporary folder in " +
                dir.substr(0, dir.rfind('/')) + ": " + std::strerror(errno);
        return -1;
    }
    out.staging_dir = dir;
    out.part = dir + "/output";
    return 0;
}

int output_publish(output_file& out, std::string& error)
{
    if (out.staging_dir.empty())
        return publish_part(out.path, error);
    const int status = publish_in_place(out, error);
    output_discard(out);
    return status;
}

void output_discard(output_file& out)
{
    if (out.staging_dir.empty()) {
        if (!out.path.empty())
            discard_part(out.path);
        return;
    }
    remove_folder(out.staging_dir);
    out.staging_dir.clear();
}

void install_interrupt_handlers()
{
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

std::string part_path(const std::string& path) { return path + ".part"; }

int publish_part(const std::string& path, std::string& error)
{
    if (std::rename(part_path(path).c_str(), path.c_str()) != 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return -1;
    }
    return 0;
}

void discard_part(const std::string& path)
{
    const std::string part = part_path(path);
    struct stat info = {};
    if (lstat(part.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        remove_folder(part);
    } else {
        unlink(part.c_str());
    }
}

bool can_create(const std::string& path, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": folder " + folder + " does not exist";
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + path + ": folder " + folder + " is not writable";
        return false;
    }
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    return true;
}
