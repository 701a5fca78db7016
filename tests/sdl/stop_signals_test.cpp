// How SIGINT and SIGTERM end the program, each case in a child process of its own: at once
// while starting up; after the frame once the frames run; at once again for a second one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "sdl/stop_signals.h"

namespace {

constexpr int played_on = 7;   // the child's status when it got past every signal

// How the child running `body` ended: its status, or 128 + the signal that ended it.
int run_child(void (*body)())
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(played_on);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(stop_signals, end_at_once_while_starting_and_for_a_second_signal)
{
    struct Case {
        const char* what;
        void (*body)();
        int ended;
    };
    const Case cases[] = {
        {"TERM while starting up",
         [] {
             catch_stop_signals();
             std::raise(SIGTERM);
         },
         128 + SIGTERM},
        {"INT once the frames run: recorded, the program goes on",
         [] {
             catch_stop_signals();
             stop_after_frame();
             std::raise(SIGINT);
             if (stop_signal() != SIGINT)
                 _exit(1);
         },
         played_on},
        {"INT, then the orderly end by that signal",
         [] {
             catch_stop_signals();
             stop_after_frame();
             std::raise(SIGINT);
             end_by_stop_signal();
         },
         128 + SIGINT},
        {"INT, then TERM before the frame ends",
         [] {
             catch_stop_signals();
             stop_after_frame();
             std::raise(SIGINT);
             std::raise(SIGTERM);
         },
         128 + SIGTERM},
        {"TERM, then TERM again",
         [] {
             catch_stop_signals();
             stop_after_frame();
             std::raise(SIGTERM);
             std::raise(SIGTERM);
         },
         128 + SIGTERM},
        {"no signal: the end returns", [] { end_by_stop_signal(); }, played_on},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ended, run_child(c.body)) << c.what;
}

}   // namespace
