// How SIGINT and SIGTERM end the program, each case in a child process of its own: at once
// while starting up; after the frame once the frames run; at once again for a second one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "sdl/stop_signals.h"

namespace {

constexpr int played_on = 7;   // the child's status when it got past every signal

struct Case {
    const char* what;
    bool frames_run;       // stop_after_frame called before the signals
    int first, second;     // signals raised in turn (0: none)
    bool ends_by_signal;   // end_by_stop_signal called after them
    int ended;             // how the child ended: its status, or 128 + the signal
};

// Runs the case in a child process; how the child ended.
int run_child(const Case& c)
{
    const pid_t pid = fork();
    if (pid == 0) {
        catch_stop_signals();
        if (c.frames_run)
            stop_after_frame();
        for (const int signal : {c.first, c.second})
            if (signal != 0)
                std::raise(signal);
        // A signal recorded and nothing more: it is the one the frame loop reads.
        if (c.frames_run && stop_signal() != c.first)
            _exit(1);
        if (c.ends_by_signal)
            end_by_stop_signal();
        _exit(played_on);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(stop_signals, end_at_once_while_starting_and_for_a_second_signal)
{
    const Case cases[] = {
        {"TERM while starting up", false, SIGTERM, 0, false, 128 + SIGTERM},
        {"INT once the frames run: recorded, the program goes on", true, SIGINT, 0, false,
         played_on},
        {"INT, then the orderly end by that signal", true, SIGINT, 0, true, 128 + SIGINT},
        {"INT, then TERM before the frame ends", true, SIGINT, SIGTERM, false, 128 + SIGTERM},
        {"TERM, then TERM again", true, SIGTERM, SIGTERM, false, 128 + SIGTERM},
        {"no signal: the end returns", true, 0, 0, true, played_on},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ended, run_child(c)) << c.what;
}

}   // namespace
