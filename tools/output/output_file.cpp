// Temporary output names, their publication and removal.
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes everything in the folder `name` of `parent` (files, and folders of files), then
// the folder. Only ever called on a private folder this run made; links are removed, never
// followed. Working from the parent's descriptor, it finds the folder wherever the parent
// has been moved to.
void remove_folder_at(int parent, const std::string& name)
{
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (DIR* handle = fdopendir(fd)) {
            while (dirent* entry = readdir(handle)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                if (unlinkat(fd, entry->d_name, 0) != 0 && (errno == EISDIR || errno == EPERM))
                    remove_folder_at(fd, entry->d_name);
            }
            closedir(handle);   // closes fd
        } else {
            close(fd);
        }
    }
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes the private folder `name` of `parent` and closes `parent`.
void drop_private_folder(int& parent, std::string& name)
{
    if (parent >= 0) {
        if (!name.empty())
            remove_folder_at(parent, name);
        close(parent);
    }
    parent = -1;
    name.clear();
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
// only: its path into `made`, its name into `name`, and `where` held open in `parent`.
// 0, or -1 with errno set.
int make_private_folder(const std::string& where, const char* prefix, std::string& made,
                        std::string& name, int& parent)
{
    parent = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    made = where + "/" + prefix + "XXXXXX";
    if (parent >= 0 && mkdtemp(&made[0])) {
        name = base_name(made);
        return 0;
    }
    const int cause = errno;
    if (parent >= 0)
        close(parent);
    parent = -1;
    made.clear();
    errno = cause;
    return -1;
}

// Whether the folder held open as `parent` is still the one at `where`: false once it has
// been renamed or removed during the run.
bool folder_still_at(int parent, const std::string& where)
{
    struct stat held = {}, named = {};
    return fstat(parent, &held) == 0 && stat(where.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The permissions a new file or folder gets from this process: `mode` less the umask.
mode_t with_umask(mode_t mode)
{
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

// Copies the file `from` into the open descriptor `to`. 0, or -1 with `error` set.
int copy_file(const std::string& from, int to, const std::string& path, std::string& error)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return -1;
    }
    static char buffer[1 << 20];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR && !run_interrupted)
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

// Copies the complete bytes into the open file, device or FIFO the output names: nothing
// is created, truncated or renamed there.
int publish_in_place(const output_file& out, std::string& error)
{
    const int to = output_stream(out, error);
    if (to < 0)
        return -1;
    int status = copy_file(out.part, to, out.path, error);
    if (close(to) != 0 && status == 0) {
        error = "cannot write " + out.path + ": " + std::strerror(errno);
        status = -1;
    }
    return status;
}

// Renames the complete file over the target, in the folder held open, with the mode of the
// regular file it replaces (a new file has the mode any new file gets).
int publish_by_rename(const output_file& out, std::string& error)
{
    const std::string folder = parent_folder(out.target.path);
    if (!folder_still_at(out.folder_fd, folder)) {
        error = "cannot create " + out.path + ": the folder " + folder +
                " was moved or removed during the run";
        return -1;
    }
    struct stat old = {};
    const mode_t mode = stat(out.target.path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? old.st_mode & 07777
                            : with_umask(0666);
    const std::string part = out.staging_name + "/" + base_name(out.part);
    if (fchmodat(out.folder_fd, part.c_str(), mode, 0) != 0 ||
        renameat(out.folder_fd, part.c_str(), out.folder_fd, base_name(out.target.path).c_str()) !=
            0) {
        error = "cannot create " + out.path + ": " + std::strerror(errno);
        return -1;
    }
    return 0;
}

}   // namespace

int write_all(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR && !run_interrupted)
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

bool output_in_place(const output_target& target)
{
    if (target.fd >= 0)
        return true;
    struct stat info = {};
    return stat(target.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
           !S_ISDIR(info.st_mode);
}

bool output_check(const std::string& path, std::string& error)
{
    output_target target;
    if (resolve_output(path, target, error) != 0)
        return false;
    if (target.fd >= 0)
        return true;
    struct stat info = {};
    const bool exists = stat(target.path.c_str(), &info) == 0;
    if (!output_in_place(target) && !can_create(target.path, error))
        return false;
    // An existing file is written only by a user who may write it.
    if (exists && access(target.path.c_str(), W_OK) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int output_open(output_file& out, const std::string& path, std::string& error)
{
    out = output_file();
    out.path = path;
    if (!output_check(path, error) || resolve_output(path, out.target, error) != 0)
        return -1;
    out.in_place = output_in_place(out.target);
    std::string where = parent_folder(out.target.path);
    if (out.in_place) {
        const char* tmp = std::getenv("TMPDIR");
        where = tmp && *tmp ? tmp : "/tmp";
    }
    if (make_private_folder(where, out.in_place ? "veskarra-capture-" : ".veskarra-",
                            out.staging_dir, out.staging_name, out.folder_fd) != 0) {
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

std::string output_write_error(const output_file& out, int cause)
{
    std::string text = "cannot write " + out.path + ": ";
    if (out.in_place)
        text += "in the temporary folder " + parent_folder(out.staging_dir) + ": ";
    return text + std::strerror(cause);
}

int output_publish(output_file& out, std::string& error)
{
    int status = 0;
    if (run_interrupted) {
        error = interrupted_text;
        status = -1;
    } else if (out.in_place) {
        status = publish_in_place(out, error);
    } else {
        status = publish_by_rename(out, error);
    }
    output_discard(out);
    return status;
}

void output_discard(output_file& out)
{
    drop_private_folder(out.folder_fd, out.staging_name);
    out.staging_dir.clear();
}

int output_write(const std::string& path, const output_writer& write, std::string& error)
{
    output_file out;
    if (output_open(out, path, error) != 0)
        return -1;
    int cause = 0;
    if (write(out.part, cause) != 0) {
        output_discard(out);
        error = output_write_error(out, cause != 0 ? cause : EIO);
        return -1;
    }
    return output_publish(out, error);
}

int output_stream(const output_file& out, std::string& error)
{
    int to;
    if (out.target.fd >= 0) {
        if (out.target.fd == STDOUT_FILENO)
            std::fflush(stdout);
        to = fcntl(out.target.fd, F_DUPFD_CLOEXEC, 3);
    } else {
        do
            to = open(out.target.path.c_str(), O_WRONLY | O_CLOEXEC);
        while (to < 0 && errno == EINTR && !run_interrupted);
    }
    if (to < 0)
        error = "cannot write " + out.path + ": " + std::strerror(errno);
    return to;
}

int folder_open(output_folder& out, const std::string& path, std::string& error)
{
    out = output_folder();
    // "dir/" and "dir" are the same folder.
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    out.path = path.substr(0, end);
    struct stat info = {};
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
    if (make_private_folder(where, ".veskarra-", out.staging, out.staging_name, out.folder_fd) !=
        0) {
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
    if (run_interrupted) {
        error = interrupted_text;
        folder_discard(out);
        return -1;
    }
    const std::string where = parent_folder(out.path);
    if (!folder_still_at(out.folder_fd, where)) {
        error = "cannot create " + out.path + ": the folder " + where +
                " was moved or removed during the run";
        folder_discard(out);
        return -1;
    }
    if (fchmodat(out.folder_fd, out.staging_name.c_str(), mode, 0) != 0 ||
        renameat(out.folder_fd, out.staging_name.c_str(), out.folder_fd,
                 base_name(out.path).c_str()) != 0) {
        error = "cannot create " + out.path + ": " + std::strerror(errno);
        folder_discard(out);
        return -1;
    }
    close(out.folder_fd);
    out.folder_fd = -1;
    out.staging_name.clear();
    out.staging.clear();
    return 0;
}

std::string folder_write_error(const output_folder& out, const std::string& error)
{
    const std::string where = parent_folder(out.path);
    if (out.folder_fd < 0 || folder_still_at(out.folder_fd, where))
        return error;
    return "cannot write frames to " + out.path + ": the folder " + where +
           " was moved or removed during the run";
}

void folder_discard(output_folder& out)
{
    drop_private_folder(out.folder_fd, out.staging_name);
    out.staging.clear();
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
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    return true;
}
