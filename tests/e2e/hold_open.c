/* Loaded with LD_PRELOAD into the demo: holds up the opening of one data file, as a slow
   disk or a network folder would. When the path opened ends in $HOLD_OPEN_NAME, it creates
   the file $HOLD_OPEN_FLAG (so the test knows loading is held there) and sleeps for
   $HOLD_OPEN_SECONDS (30 by default) before opening it; a signal whose handler returns does
   not cut the wait short. Every other open goes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void hold(const char* path)
{
    const char* name = getenv("HOLD_OPEN_NAME");
    const char* flag = getenv("HOLD_OPEN_FLAG");
    const char* seconds = getenv("HOLD_OPEN_SECONDS");
    if (!name || !flag)
        return;
    size_t length = strlen(path), name_length = strlen(name);
    if (length < name_length || strcmp(path + length - name_length, name) != 0)
        return;
    int fd = creat(flag, 0644);
    if (fd >= 0)
        close(fd);
    struct timespec left = {seconds ? atoi(seconds) : 30, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

#define HELD_OPEN(function)                                                       \
    int function(const char* path, int flags, ...)                                \
    {                                                                             \
        mode_t mode = 0;                                                          \
        if (flags & (O_CREAT | O_TMPFILE)) {                                      \
            va_list arguments;                                                    \
            va_start(arguments, flags);                                           \
            mode = va_arg(arguments, mode_t);                                     \
            va_end(arguments);                                                    \
        }                                                                         \
        hold(path);                                                               \
        int (*real)(const char*, int, ...) =                                      \
            (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #function);          \
        return real(path, flags, mode);                                           \
    }

HELD_OPEN(open)
HELD_OPEN(open64)
