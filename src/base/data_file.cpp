// Opening without blocking, then a look at what was opened.
#include "base/data_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* open_data_file(const char* path, const char** reason)
{
    const char* why = nullptr;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        why = "it is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
    } else if (fcntl(fd, F_SETFL, 0) != 0) {
        why = std::strerror(errno);
    } else if (std::FILE* file = fdopen(fd, "rb")) {
        return file;
    } else {
        why = std::strerror(errno);
    }
    if (fd >= 0)
        close(fd);
    if (reason)
        *reason = why;
    return nullptr;
}
