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

// Set to 1 by on_interrupt and never cleared here; once set, the EINTR retries below stop and
// output_publish and folder_publish publish nothing.
volatile std::sig_atomic_t capture_interrupted = 0;

namespace {

volatile std::sig_atomic_t watched_child = 0;

void on_interrupt(int)
{
    capture_interrupted = 1;
    if (watched_child > 0)
        kill(pid_t(watched_child), SIGTERM);
}

// Removes everything in `dir` (files, and folders of files), then `dir`. Only ever called
// on a private folder this run made; links are removed, never followed.
void remove_folder(const std::string& dir)
{
    if (DIR* handle = opendir(dir.c_str())) {
        while (dirent* entry = readdir(handle)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const std::string name = dir + "/" + entry->d_name;
            // A folder makes unlink fail with EISDIR and is emptied by recursion; a link is
            // unlinked itself, so its target is never entered.
            if (unlink(name.c_str()) != 0 && errno == EISDIR)
                remove_folder(name);
        }
        closedir(handle);
    }
    rmdir(dir.c_str());
}

// Whether `dir` can be read and holds nothing but "." and "..".
bool folder_empty(const std::string& dir)
{
    DIR* handle = opendir(dir.c_str());
    if (!handle)
        return false;
    bool empty = true;
    while (dirent* entry = readdir(handle))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            empty = false;
    closedir(handle);
    return empty;
}

// Makes a new folder named PREFIXXXXXXX in `where`, exclusively and readable by this user
// only, into `made`. 0, or -1 with errno set.
int make_private_folder(const std::string& where, const char* prefix, std::string& made)
{
    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700,
    // failing rather than reusing an existing name.
    made = where + "/" + prefix + "XXXXXX";
    if (mkdtemp(&made[0]))
        return 0;
    // Cleared on failure so the discard functions, which test for an empty name, remove nothing.
    made.clear();
    return -1;
}

// The permissions a new file or folder gets from this process: `mode` less the umask.
mode_t with_umask(mode_t mode)
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once; with umask
    // 022, 0777 gives 0755.
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

// Writes all of `bytes` to `fd`, going on after interrupted calls unless the run is
// being interrupted. 0, or -1 with errno set.
int write_all(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        // An interrupted call is retried unless the run is being interrupted, so a write blocked
        // on a pipe ends once the flag is set.
        if (n < 0 && errno == EINTR && !capture_interrupted)
            continue;
        if (n <= 0) {
            // A write of nothing is given EIO so callers still have a reason for strerror.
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
        // Text already buffered in stdout goes out before the copied bytes, which are written
        // straight to descriptor 1.
        std::fflush(stdout);
        return copy_file(out.part, STDOUT_FILENO, "standard output", error);
    }
    int to;
    // Opening a FIFO for writing waits for a reader; a signal breaks the wait, and the open is
    // retried unless the run is interrupted.
    do
        to = open(out.path.c_str(), O_WRONLY | O_CLOEXEC);
    while (to < 0 && errno == EINTR && !capture_interrupted);
    if (to < 0) {
        error = "cannot write " + out.path + ": " + std::strerror(errno);
        return -1;
    }
    int status = copy_file(out.part, to, out.path, error);
    // A close failure is reported only when the copy succeeded, so the first error is the one
    // kept.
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
    // stat follows links, so a link to a device counts; a path that does not exist is not in place
    // and will be created.
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool output_check(const std::string& path, std::string& error)
{
    if (path == standard_output_name)
        return true;
    if (!output_in_place(path))
        return can_create(path, error);
    // Nothing is created for a device or FIFO, so only the file itself must be writable, not its
    // folder.
    if (access(path.c_str(), W_OK) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int output_open(output_file& out, const std::string& path, std::string& error)
{
    // Reset first, so a failed open leaves staging_dir empty and output_discard harmless.
    out = output_file();
    out.path = path;
    if (!output_check(path, error))
        return -1;
    out.in_place = output_in_place(path);
    std::string where = parent_folder(path);
    // A regular output is staged in its own folder so the final rename stays on one file system;
    // an in-place output is copied, so its bytes wait in TMPDIR or /tmp.
    if (out.in_place) {
        const char* tmp = std::getenv("TMPDIR");
        where = tmp && *tmp ? tmp : "/tmp";
    }
    if (make_private_folder(where, out.in_place ? "veskarra-capture-" : ".veskarra-",
                            out.staging_dir) != 0) {
        error = "cannot write " + path + ": no temporary folder in " + where + ": " +
                std::strerror(errno);
        return -1;
    }
    out.part = output_scratch(out, "output");
    return 0;
}

std::string output_scratch(const output_file& out, const char* name)
{
    return out.staging_dir + "/" + name;
}

int output_publish(output_file& out, std::string& error)
{
    int status = 0;
    if (capture_interrupted) {
        error = interrupted_text;
        status = -1;
    } else if (out.in_place) {
        status = publish_in_place(out, error);
    } else if (std::rename(out.part.c_str(), out.path.c_str()) != 0) {
        error = "cannot create " + out.path + ": " + std::strerror(errno);
        status = -1;
    }
    // On success the part was renamed away or copied, so this removes the staging folder and
    // anything else staged in it.
    output_discard(out);
    return status;
}

void output_discard(output_file& out)
{
    if (!out.staging_dir.empty())
        remove_folder(out.staging_dir);
    out.staging_dir.clear();
}

int folder_open(output_folder& out, const std::string& path, std::string& error)
{
    out = output_folder();
    // "dir/" and "dir" are the same folder.
    size_t end = path.size();
    // end > 1 keeps a lone "/"; "frames//" becomes "frames".
    while (end > 1 && path[end - 1] == '/')
        --end;
    out.path = path.substr(0, end);
    struct stat info = {};
    // lstat does not follow a link, so a link to a folder is refused as not a folder.
    if (lstat(out.path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode) || !folder_empty(out.path)) {
            error = "cannot write frames to " + out.path + ": it exists and is not an empty folder";
            return -1;
        }
        out.existed = true;
        out.mode = info.st_mode & 07777;
    }
    const std::string where = parent_folder(out.path);
    if (!out.existed && !can_create(out.path, error))
        return -1;
    // Staged in the same parent folder so the rename at publication stays on one file system.
    if (make_private_folder(where, ".veskarra-", out.staging) != 0) {
        error = "cannot write frames to " + out.path + ": no temporary folder in " + where + ": " +
                std::strerror(errno);
        return -1;
    }
    return 0;
}

int folder_publish(output_folder& out, std::string& error)
{
    // An existing empty folder is replaced by the complete one, which takes its mode.
    const mode_t mode = out.existed ? out.mode : with_umask(0777);
    if (capture_interrupted) {
        error = interrupted_text;
        folder_discard(out);
        return -1;
    }
    // chmod comes before rename because mkdtemp made the folder 0700; rename may replace an
    // existing empty folder.
    if (chmod(out.staging.c_str(), mode) != 0 ||
        std::rename(out.staging.c_str(), out.path.c_str()) != 0) {
        error = "cannot create " + out.path + ": " + std::strerror(errno);
        folder_discard(out);
        return -1;
    }
    // Cleared so a later folder_discard cannot remove the published folder.
    out.staging.clear();
    return 0;
}

void folder_discard(output_folder& out)
{
    if (!out.staging.empty())
        remove_folder(out.staging);
    out.staging.clear();
}

void install_interrupt_handlers()
{
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // Same handler for SIGINT and SIGTERM, with no SA_RESTART, so blocking calls return EINTR to
    // the retry loops above.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction hangup = {};
    if (sigaction(SIGHUP, nullptr, &hangup) != 0 || hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void watch_child(pid_t pid)
{
    watched_child = std::sig_atomic_t(pid);
    // A signal that came before the child was registered still reaches it.
    if (pid > 0 && capture_interrupted)
        kill(pid, SIGTERM);
}

std::string parent_folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "b" gives ".", "/b" gives "/".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool can_create(const std::string& path, std::string& error)
{
    const std::string folder = parent_folder(path);
    struct stat info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": folder " + folder + " does not exist";
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + path + ": folder " + folder + " is not writable";
        return false;
    }
    // An existing file at the path is fine, as it is replaced; an existing folder is not.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    return true;
}
