// Loaded with LD_PRELOAD into the demo: holds up the opening of one data file, as a slow
// disk or a network folder would. When the path opened ends in $HOLD_OPEN_NAME, it creates
// the file $HOLD_OPEN_FLAG (so the test knows loading is held there) and sleeps for
// $HOLD_OPEN_SECONDS (30 by default) before opening it; a signal whose handler returns does
// not cut the wait short. Every other open goes straight through.
// With $HOLD_OPEN_ON_THREAD set, the holding thread blocks SIGINT and SIGTERM for the hold
// and starts a second thread that waits as long: a stop signal sent to the process then
// reaches the program on that other thread, as it may on SDL's audio thread or the X
// library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void wait_seconds(int seconds)
{
    timespec left = {seconds, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The second thread of a hold on a thread: it only waits, with the stop signals open.
void* wait_on_thread(void* seconds)
{
    wait_seconds(static_cast<int>(reinterpret_cast<intptr_t>(seconds)));
    return nullptr;
}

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
    const int hold_seconds = seconds ? std::atoi(seconds) : 30;
    sigset_t stops, before;
    const bool on_thread = getenv("HOLD_OPEN_ON_THREAD") != nullptr;
    if (on_thread) {
        // The new thread takes this one's signal mask: it starts before the signals are
        // blocked here, and the flag says "held" only after.
        pthread_t other;
        if (pthread_create(&other, nullptr, wait_on_thread,
                           reinterpret_cast<void*>(static_cast<intptr_t>(hold_seconds))) == 0)
            pthread_detach(other);
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, &before);
    }
    const int fd = creat(flag, 0644);
    if (fd >= 0)
        close(fd);
    wait_seconds(hold_seconds);
    if (on_thread)
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
