// Loaded with LD_PRELOAD into the demo: holds up the opening of one data file, as a slow
// disk or a network folder would. When the path opened ends in $HOLD_OPEN_NAME, it creates
// the file $HOLD_OPEN_FLAG (so the test knows loading is held there) and sleeps for
// $HOLD_OPEN_SECONDS (30 by default) before opening it; a signal whose handler returns does
// not cut the wait short. Every other open goes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void hold(const char* path)
{
    const char* name = getenv("HOLD_OPEN_NAME");
    const char* flag = getenv("HOLD_OPEN_FLAG");
    const char* seconds = getenv("HOLD_OPEN_SECONDS");
    if (!name || !flag)
        return;
    const size_t length = std::strlen(path), name_length = std::strlen(name);
    if (length < name_length || std::strcmp(path + length - name_length, name) != 0)
        return;
    const int fd = creat(flag, 0644);
    if (fd >= 0)
        close(fd);
    timespec left = {seconds ? std::atoi(seconds) : 30, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

using open_function = int (*)(const char*, int, ...);

}   // namespace

#define HELD_OPEN(function)                                                                        \
    extern "C" int function(const char* path, int flags, ...)                                      \
    {                                                                                              \
        mode_t mode = 0;                                                                           \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                       \
            va_list arguments;                                                                     \
            va_start(arguments, flags);                                                            \
            mode = va_arg(arguments, mode_t);                                                      \
            va_end(arguments);                                                                     \
        }                                                                                          \
        hold(path);                                                                                \
        const auto real = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, #function));            \
        return real(path, flags, mode);                                                            \
    }

HELD_OPEN(open)
HELD_OPEN(open64)
