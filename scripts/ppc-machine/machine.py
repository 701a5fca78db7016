"""The emulated Power Mac behind scripts/ppc-machine.sh: puts the guest's initramfs
together, boots qemu-system-ppc (machine mac99) on it, and follows the guest's reports.

The initramfs is, in this order (a later layer replaces a file of an earlier one): the
root a PowerPC system provides (the sysroot's root/), the machine's own files (the guest's
/init, its users and groups, its ALSA configuration, the test machine's floating-point
helper) and the unpacked package, in the home folder of the user "demo". The guest's
/init (init.c) runs the program and reports on the second serial port, a socket here:
its output is passed to this process's standard output and error, screenshots are taken
and keys sent by the guest's clock, and its status becomes this process's.

The processor runs with instruction counting and no sleeping (-icount shift=1,sleep=off):
the guest's clock follows the instructions it runs, not the host's, so what the guest sees
does not depend on how busy the host is. The guest has no network.
Usage: machine.py KERNEL ROOT INIT FPSCR MACHINE_FILES [OPTIONS] PACKAGE_DIR [ARGS...]
       machine.py --check [OPTIONS] PACKAGE_DIR [ARGS...]   (the command line only)
(the options are ppc-machine.sh's)."""
import ctypes
import json
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

USER_ID = 1000
SHOT_EVERY_MS = 1000
# The guest reports every 250 ms of its time; a machine that reports nothing for this long
# of the host's time has stopped (a kernel that cannot boot, a hung guest).
SILENT_LIMIT_S = 600

USAGE = ("usage: scripts/ppc-machine.sh [--sound OUT.wav] [--screens DIR] [--key SECONDS:KEY]... "
         "[--stop-after SECONDS] [--display WxHxDEPTH|none] [--env NAME=VALUE]... [--log FILE] "
         "PACKAGE_DIR [ARGS...]")


def usage(message):
    sys.stderr.write("ppc-machine: %s\n%s\n" % (message, USAGE))
    sys.exit(2)


def seconds(text, option):
    try:
        value = float(text)
    except ValueError:
        usage("%s takes seconds, not '%s'" % (option, text))
    if not 0 <= value < 1e6:
        usage("%s takes seconds, not '%s'" % (option, text))
    return value


def parse(argv):
    options = {"sound": None, "screens": None, "keys": [], "stop_after": 0.0,
               "display": "640x480x32", "env": [], "log": None}
    i = 0
    while i < len(argv) and argv[i].startswith("--"):
        name = argv[i]
        if name == "--":
            i += 1
            break
        if i + 1 >= len(argv):
            usage("%s needs a value" % name)
        value = argv[i + 1]
        if name == "--sound":
            options["sound"] = value
        elif name == "--screens":
            options["screens"] = value
        elif name == "--key":
            when, _, key = value.partition(":")
            if not key:
                usage("--key takes SECONDS:KEY, such as 8:esc")
            options["keys"].append((seconds(when, name), key))
        elif name == "--stop-after":
            options["stop_after"] = seconds(value, name)
        elif name == "--display":
            parts = value.split("x")
            if value != "none" and (len(parts) != 3 or not all(p.isdigit() for p in parts)):
                usage("--display takes WIDTHxHEIGHTxDEPTH, such as 640x480x32, or none")
            options["display"] = value
        elif name == "--env":
            if "=" not in value or value.startswith("="):
                usage("--env takes NAME=VALUE")
            options["env"].append(value)
        elif name == "--log":
            options["log"] = value
        else:
            usage("no option %s" % name)
        i += 2
    if i >= len(argv):
        usage("no package folder")
    package = argv[i]
    if not os.path.isfile(os.path.join(package, "veskarra")):
        sys.stderr.write("ppc-machine: %s/veskarra does not exist\n" % package)
        sys.exit(2)
    options["keys"].sort()
    return options, package, argv[i + 1:]


class Initramfs:
    """A cpio archive in the kernel's "newc" format, entries kept by path so that a later
    layer replaces an earlier one's."""

    def __init__(self):
        self.entries = {}

    def add(self, path, mode, uid=0, gid=0, data=b"", rdev=(0, 0)):
        self.entries[path.strip("/")] = (mode, uid, gid, data, rdev)

    def add_dir(self, path, mode=0o755, uid=0, gid=0):
        self.add(path, stat.S_IFDIR | mode, uid, gid)

    def add_file(self, path, data, mode=0o644, uid=0, gid=0):
        self.add(path, stat.S_IFREG | mode, uid, gid, data)

    def add_tree(self, source, at, uid=0, gid=0):
        """Everything under the folder `source`, at the path `at`, owned by uid and gid."""
        self.add_dir(at, stat.S_IMODE(os.stat(source).st_mode), uid, gid)
        for folder, dirs, files in os.walk(source):
            for name in sorted(dirs + files):
                full = os.path.join(folder, name)
                inside = os.path.join(at, os.path.relpath(full, source))
                info = os.lstat(full)
                if stat.S_ISLNK(info.st_mode):
                    self.add(inside, stat.S_IFLNK | 0o777, uid, gid, os.readlink(full).encode())
                elif stat.S_ISDIR(info.st_mode):
                    self.add_dir(inside, stat.S_IMODE(info.st_mode), uid, gid)
                elif stat.S_ISREG(info.st_mode):
                    with open(full, "rb") as f:
                        self.add_file(inside, f.read(), stat.S_IMODE(info.st_mode), uid, gid)

    def write(self, path):
        with open(path, "wb") as out:
            ino = 1
            for name in sorted(self.entries):
                mode, uid, gid, data, rdev = self.entries[name]
                self._entry(out, ino, name, mode, uid, gid, data, rdev)
                ino += 1
            self._entry(out, 0, "TRAILER!!!", 0, 0, 0, b"", (0, 0))

    @staticmethod
    def _entry(out, ino, name, mode, uid, gid, data, rdev):
        encoded = name.encode() + b"\0"
        fields = (ino, mode, uid, gid, 1, 0, len(data), 0, 0, rdev[0], rdev[1], len(encoded), 0)
        out.write(b"070701" + b"".join(b"%08X" % f for f in fields) + encoded)
        out.write(b"\0" * (-(110 + len(encoded)) % 4))
        out.write(data)
        out.write(b"\0" * (-len(data) % 4))


def make_initramfs(path, root, init, fpscr, machine_files, package, args, options):
    image = Initramfs()
    image.add_tree(root, "/")
    for folder in ("dev", "proc", "sys", "etc", "home", "machine"):
        image.add_dir(folder)
    image.add_dir("tmp", 0o1777)
    # The kernel opens the console for /init before any file system is mounted.
    image.add("dev/console", stat.S_IFCHR | 0o600, rdev=(5, 1))
    with open(init, "rb") as f:
        image.add_file("init", f.read(), 0o755)
    with open(fpscr, "rb") as f:
        image.add_file("machine/qemu-fpscr.so", f.read(), 0o755)
    for name in ("passwd", "group", "asound.conf"):
        with open(os.path.join(machine_files, name), "rb") as f:
            image.add_file("etc/" + name, f.read())
    image.add_dir("home/demo", 0o755, USER_ID, USER_ID)
    folder = "home/demo/" + os.path.basename(os.path.abspath(package))
    image.add_tree(package, folder, USER_ID, USER_ID)
    image.add_file("machine/run", b"".join(a.encode() + b"\0" for a in ["/" + folder] + args))
    env = ["PATH=/usr/bin:/bin", "HOME=/home/demo", "USER=demo", "LOGNAME=demo", "TERM=linux",
           "LD_PRELOAD=/machine/qemu-fpscr.so"] + options["env"]
    image.add_file("machine/env", b"".join(e.encode() + b"\0" for e in env))
    image.add_file("machine/stop-after", b"%d\n" % int(options["stop_after"] * 1000))
    image.write(path)


def die_with_parent():
    """Run in qemu before it starts: it is stopped when this process ends, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)   # PR_SET_PDEATHSIG


def connect(path, process, limit_s=60):
    deadline = time.monotonic() + limit_s
    while True:
        if process.poll() is not None:
            return None
        try:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            sock.connect(path)
            return sock
        except OSError:
            sock.close()
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)


class Monitor:
    """qemu's machine protocol (QMP) over its socket."""

    def __init__(self, sock):
        self.file = sock.makefile("rwb", buffering=0)
        self._reply()   # the greeting
        self.command("qmp_capabilities")

    def _reply(self):
        while True:
            line = self.file.readline()
            if not line:
                raise EOFError("qemu's monitor closed")
            message = json.loads(line)
            if "event" not in message:
                return message

    def command(self, name, **arguments):
        request = {"execute": name}
        if arguments:
            request["arguments"] = arguments
        self.file.write(json.dumps(request).encode() + b"\n")
        reply = self._reply()
        if "error" in reply:
            raise RuntimeError("%s: %s" % (name, reply["error"].get("desc", reply["error"])))
        return reply.get("return")

    def human(self, command_line):
        """A command of qemu's human monitor, such as sendkey."""
        return self.command("human-monitor-command", **{"command-line": command_line})


def qemu_command(kernel, initrd, work, options, sound_path):
    command = ["qemu-system-ppc", "-M", "mac99", "-m", "512", "-no-reboot",
               "-icount", "shift=1,sleep=off",
               "-kernel", kernel, "-initrd", initrd,
               "-append", "console=ttyPZ0 quiet panic=-1",
               "-display", "none", "-monitor", "none", "-nic", "none",
               "-chardev", "socket,id=reports,path=%s,server=on,wait=on" % os.path.join(work, "reports"),
               "-serial", "file:%s" % os.path.join(work, "console.log"),
               "-serial", "chardev:reports",
               "-qmp", "unix:%s,server=on,wait=off" % os.path.join(work, "qmp"),
               "-S"]
    if options["display"] == "none":
        command += ["-vga", "none"]
    else:
        command += ["-g", options["display"]]
    if sound_path:
        command += ["-audiodev", "wav,id=sound,path=%s" % sound_path]
    else:
        command += ["-audiodev", "none,id=sound"]
    command += ["-device", "ES1370,audiodev=sound"]
    return command


class Log:
    def __init__(self, path):
        self.file = open(path, "w") if path else None
        self.started = time.monotonic()

    def __call__(self, text):
        if self.file:
            self.file.write("%7.2f s  %s\n" % (time.monotonic() - self.started, text))
            self.file.flush()


def screenshot(monitor, path):
    """The guest's screen, with the machine paused: the picture is the framebuffer at one
    instant, so a frame the program is still writing shows one tear at most."""
    monitor.command("stop")
    try:
        monitor.command("screendump", filename=os.path.abspath(path), format="png")
    finally:
        monitor.command("cont")


def follow(process, reports, monitor, options, log):
    """Reads the guest's reports until it has powered off; returns the program's status, or
    None when the guest never said."""
    keys = list(options["keys"])
    screens = options["screens"]
    next_shot = 0
    status = None
    buffer = b""
    reports.settimeout(SILENT_LIMIT_S)
    while True:
        try:
            chunk = reports.recv(65536)
        except socket.timeout:
            log("no report for %d s of the host's time: stopping the machine" % SILENT_LIMIT_S)
            sys.stderr.write("ppc-machine: the machine stopped answering\n")
            return None
        if not chunk:
            return status
        buffer += chunk
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            kind, _, rest = line.strip(b"\r").decode("ascii", "replace").partition(" ")
            if kind == "out":
                sys.stdout.buffer.write(bytes.fromhex(rest))
                sys.stdout.flush()
            elif kind == "err":
                sys.stderr.buffer.write(bytes.fromhex(rest))
                sys.stderr.flush()
            elif kind == "tick":
                at = int(rest)
                if screens is not None and at >= next_shot:
                    screenshot(monitor, os.path.join(screens, "screen-%06d.png" % at))
                    next_shot = at - at % SHOT_EVERY_MS + SHOT_EVERY_MS
                while keys and keys[0][0] * 1000 <= at:
                    _, key = keys.pop(0)
                    monitor.human("sendkey %s" % key)
                    log("sendkey %s at %d ms" % (key, at))
            elif kind == "start":
                log("the program started")
                if screens is not None:
                    screenshot(monitor, os.path.join(screens, "screen-000000.png"))
                    next_shot = SHOT_EVERY_MS
            elif kind == "exit":
                code, ms = rest.split()
                status = int(code)
                log("the program ended with status %d after %s ms of the guest's time" % (status, ms))
            elif kind == "fail":
                log("the guest could not run the program: %s" % rest)
                sys.stderr.write("ppc-machine: the guest could not run the program: %s\n" % rest)
            else:
                log("guest: %s" % line.decode("ascii", "replace"))


def main():
    if sys.argv[1:2] == ["--check"]:
        parse(sys.argv[2:])
        return 0
    kernel, root, init, fpscr, machine_files = sys.argv[1:6]
    options, package, args = parse(sys.argv[6:])
    sound_path = None
    try:
        if options["screens"] is not None:
            os.makedirs(options["screens"], exist_ok=True)
        log = Log(options["log"])
        if options["sound"]:
            # The recording goes into a new file beside OUT.wav, renamed into place once the
            # machine has run.
            target = os.path.abspath(options["sound"])
            handle, sound_path = tempfile.mkstemp(prefix=".ppc-machine-", suffix=".wav",
                                                  dir=os.path.dirname(target))
            os.close(handle)
            umask = os.umask(0)
            os.umask(umask)
            os.chmod(sound_path, 0o666 & ~umask)
    except OSError as error:
        sys.stderr.write("ppc-machine: %s\n" % error)
        return 2
    work = tempfile.mkdtemp(prefix="ppc-machine-")
    process = None
    status = None
    try:
        initrd = os.path.join(work, "initrd.cpio")
        make_initramfs(initrd, root, init, fpscr, machine_files, package, args, options)
        log("initramfs of %d bytes" % os.path.getsize(initrd))
        command = qemu_command(kernel, initrd, work, options, sound_path)
        log(" ".join(command))
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        reports = connect(os.path.join(work, "reports"), process)
        qmp = connect(os.path.join(work, "qmp"), process) if reports else None
        if not qmp:
            sys.stderr.write("ppc-machine: qemu did not start: %s\n"
                             % process.communicate()[0].decode(errors="replace").strip())
            return 125
        monitor = Monitor(qmp)
        monitor.command("cont")
        log("the machine runs")
        status = follow(process, reports, monitor, options, log)
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        log("qemu ended with %d: %s" % (process.returncode,
                                        process.stdout.read().decode(errors="replace").strip()))
    finally:
        if process and process.poll() is None:
            process.kill()
            process.wait()
        console = os.path.join(work, "console.log")
        if os.path.exists(console):
            with open(console, "rb") as f:
                text = f.read().decode(errors="replace")
            log("the console:\n" + text)
            if status is None:
                sys.stderr.write("ppc-machine: the guest reported no status; its console ends:\n%s\n"
                                 % "\n".join(text.splitlines()[-20:]))
        shutil.rmtree(work, ignore_errors=True)
        if sound_path:
            if status is None:
                os.unlink(sound_path)
            else:
                os.replace(sound_path, target)
    return 125 if status is None else status


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
