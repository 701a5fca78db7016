"""Runs a command with standard error, or both outputs, on a pipe whose reading end is
closed, as when the program that read it has gone: every write there fails, and raises
SIGPIPE. SIGPIPE has its default action in the command, as a shell gives it (Python ignores
it for itself, and an ignored signal stays ignored across exec).
Usage: closed_pipe.py err|both COMMAND [ARGUMENT...]"""
import os
import signal
import sys

reader, writer = os.pipe()
os.close(reader)
os.dup2(writer, 2)
if sys.argv[1] == "both":
    os.dup2(writer, 1)
os.close(writer)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[2], sys.argv[2:])
