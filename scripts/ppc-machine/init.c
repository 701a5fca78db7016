/* The emulated Power Mac's first process (/init of its initramfs), built static for
 * 32-bit PowerPC by scripts/ppc-machine.sh. It readies the machine as a distribution's
 * start-up would for a user on the text console (devices in /dev with the usual groups,
 * the console's first virtual terminal in front), then runs the package's program once,
 * as the user "demo" (groups audio and video), in the package's folder, with the first
 * virtual terminal as its terminal, reports to the host, and powers the machine off.
 *
 * The run is described by files the host put into the initramfs:
 *   /machine/run         the package's folder and the program's arguments, each ended by NUL
 *   /machine/env         the program's environment, NAME=VALUE entries ended by NUL
 *   /machine/stop-after  milliseconds after which the program gets SIGTERM (0: never)
 * Reports go to the second serial port (/dev/ttyPZ1), one line each, in guest time since
 * the program started:
 *   start                 the program was started
 *   tick MS               every 250 ms
 *   out HEX / err HEX     bytes the program wrote on its standard output / error
 *   exit STATUS MS        it ended: its exit status, or 128 + the signal that ended it
 *   fail TEXT             it could not be run
 * The kernel's own messages go to the first serial port, the console. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/reboot.h>
#include <linux/vt.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { user_id = 1000, audio_group = 29, video_group = 44, tty_group = 5 };
enum { tick_ms = 250, max_entries = 256 };

static int report_fd = -1;

static void report(const char* format, ...)
{
    char line[8300];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (n < 0)
        return;
    if (n > (int)sizeof line - 2)
        n = sizeof line - 2;
    line[n++] = '\n';
    for (int done = 0; done < n;) {
        ssize_t w = write(report_fd, line + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        done += w;
    }
}

static void power_off(void)
{
    sync();
    reboot(LINUX_REBOOT_CMD_POWER_OFF);
    for (;;)
        pause();
}

static void fail(const char* what)
{
    report("fail %s: %s", what, strerror(errno));
    power_off();
}

static long long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

/* Reads a file of NUL-ended entries into `entries` (null-terminated); returns their count. */
static int read_entries(const char* path, char* buffer, size_t size, char** entries)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        fail(path);
    size_t length = 0;
    ssize_t got;
    while (length < size - 1 && (got = read(fd, buffer + length, size - 1 - length)) > 0)
        length += got;
    close(fd);
    int count = 0;
    for (size_t at = 0; at < length && count < max_entries; at += strlen(buffer + at) + 1)
        entries[count++] = buffer + at;
    entries[count] = NULL;
    return count;
}

/* Devices as the distribution's device manager leaves them: the framebuffer for the video
 * group, the sound card for the audio group, the first virtual terminal for the user who
 * logged in on it. */
static void set_device(const char* path, uid_t owner, gid_t group, mode_t mode)
{
    if (chown(path, owner, group) == 0)
        chmod(path, mode);
}

static void ready_devices(void)
{
    char path[300];
    for (int i = 0; i < 8; i++) {
        snprintf(path, sizeof path, "/dev/fb%d", i);
        set_device(path, 0, video_group, 0660);
    }
    DIR* sound = opendir("/dev/snd");
    for (struct dirent* entry; sound && (entry = readdir(sound));) {
        if (entry->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "/dev/snd/%s", entry->d_name);
        set_device(path, 0, audio_group, 0660);
    }
    if (sound)
        closedir(sound);
    set_device("/dev/tty1", user_id, tty_group, 0620);
}

static void open_reports(void)
{
    report_fd = open("/dev/ttyPZ1", O_WRONLY | O_NOCTTY);
    if (report_fd < 0) {
        report_fd = 2;
        fail("/dev/ttyPZ1");
    }
    struct termios raw;
    if (tcgetattr(report_fd, &raw) == 0) {
        cfmakeraw(&raw);
        cfsetospeed(&raw, B115200);
        tcsetattr(report_fd, TCSANOW, &raw);
    }
}

/* The child: a session of its own on the first virtual terminal, the user's identity, the
 * package's folder, the program. */
static void run_program(char** run, char** env, int out, int err)
{
    setsid();
    int tty = open("/dev/tty1", O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) < 0)
        _exit(126);
    dup2(tty, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (tty > 2)
        close(tty);
    const gid_t groups[] = {audio_group, video_group};
    if (setgroups(2, groups) < 0 || setgid(user_id) < 0 || setuid(user_id) < 0)
        _exit(126);
    if (chdir(run[0]) < 0)
        _exit(126);
    char* argv[max_entries + 1];
    argv[0] = "./veskarra";
    int n = 1;
    for (char** a = run + 1; *a; a++)
        argv[n++] = *a;
    argv[n] = NULL;
    execve(argv[0], argv, env);
    _exit(127);
}

/* Passes what arrived on `fd` to the host as one `out` or `err` line; false at its end. */
static int pass_output(int fd, const char* name)
{
    unsigned char bytes[4096];
    ssize_t got = read(fd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return 1;
    if (got <= 0)
        return 0;
    char hex[2 * sizeof bytes + 1];
    for (ssize_t i = 0; i < got; i++)
        sprintf(hex + 2 * i, "%02x", bytes[i]);
    report("%s %s", name, hex);
    return 1;
}

int main(void)
{
    mount("devtmpfs", "/dev", "devtmpfs", 0, NULL);
    mount("proc", "/proc", "proc", 0, NULL);
    mount("sysfs", "/sys", "sysfs", 0, NULL);
    open_reports();
    ready_devices();

    static char run_buffer[65536], env_buffer[65536];
    char* run[max_entries + 1];
    char* env[max_entries + 1];
    if (read_entries("/machine/run", run_buffer, sizeof run_buffer, run) < 1) {
        errno = EINVAL;
        fail("/machine/run");
    }
    read_entries("/machine/env", env_buffer, sizeof env_buffer, env);
    long long stop_after = 0;
    FILE* stop = fopen("/machine/stop-after", "r");
    if (stop) {
        if (fscanf(stop, "%lld", &stop_after) != 1)
            stop_after = 0;
        fclose(stop);
    }

    /* The first virtual terminal in front, as after a login on the console. */
    int console = open("/dev/tty0", O_WRONLY | O_NOCTTY);
    if (console >= 0) {
        ioctl(console, VT_ACTIVATE, 1);
        ioctl(console, VT_WAITACTIVE, 1);
        close(console);
    }

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) < 0 || pipe2(err, O_CLOEXEC) < 0)
        fail("pipe");
    const long long started = now_ms();
    pid_t child = fork();
    if (child < 0)
        fail("fork");
    if (child == 0)
        run_program(run, env, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    report("start");

    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const char* names[2] = {"out", "err"};
    int open_outputs = 2, stopped = 0, status = 0;
    long long next_tick = tick_ms;
    pid_t ended = 0;
    while (open_outputs > 0 || !ended) {
        long long elapsed = now_ms() - started;
        while (elapsed >= next_tick) {
            report("tick %lld", next_tick);
            next_tick += tick_ms;
        }
        if (stop_after > 0 && !stopped && elapsed >= stop_after) {
            kill(child, SIGTERM);
            stopped = 1;
        }
        if (!ended && (ended = waitpid(child, &status, WNOHANG)) < 0)
            fail("waitpid");
        long long wait_ms = next_tick - elapsed;
        if (stop_after > 0 && !stopped && stop_after - elapsed < wait_ms)
            wait_ms = stop_after - elapsed;
        /* Once the program has ended its outputs only drain; with both closed, the loop
         * waits a tick at a time for it to end. */
        int ready = poll(fds, 2, (int)(wait_ms < 0 ? 0 : wait_ms));
        if (ready < 0 && errno != EINTR)
            fail("poll");
        for (int i = 0; ready > 0 && i < 2; i++) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                !pass_output(fds[i].fd, names[i])) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_outputs--;
            }
        }
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    report("exit %d %lld", code, now_ms() - started);
    power_off();
    return 0;
}
