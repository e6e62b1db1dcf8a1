#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as a person at a terminal would.

usage: pty_session.py [PROMPT ANSWER]... -- COMMAND [ARGUMENT]...

For each pair, waits until PROMPT appears on the terminal, then types
ANSWER and Enter; the answer ^C presses Ctrl-C instead. Prints everything
the terminal showed, then a line of its own, "echo: on" or "echo: off",
telling whether the terminal echoes once the command has ended, and exits
with the command's exit code (128 + N for a command ended by signal N).
"""
import os
import pty
import select
import sys
import termios
import time

TIMEOUT_SECONDS = 20


def read_some(master, deadline):
    ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
    if not ready:
        raise TimeoutError("the command went silent")
    try:
        return os.read(master, 4096)
    except OSError:  # the terminal closed: the command has ended
        return b""


def main():
    separator = sys.argv.index("--")
    script = sys.argv[1:separator]
    command = sys.argv[separator + 1:]
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)

    deadline = time.monotonic() + TIMEOUT_SECONDS
    shown = b""
    waited_from = 0
    for prompt, answer in zip(script[0::2], script[1::2]):
        while prompt.encode() not in shown[waited_from:]:
            chunk = read_some(master, deadline)
            if not chunk:
                break
            shown += chunk
        waited_from = len(shown)
        os.write(master, b"\x03" if answer == "^C" else answer.encode() + b"\n")
    while True:
        chunk = read_some(master, deadline)
        if not chunk:
            break
        shown += chunk

    _, status = os.waitpid(pid, 0)
    echo = termios.tcgetattr(master)[3] & termios.ECHO
    text = shown.decode(errors="replace").replace("\r\n", "\n")
    sys.stdout.write(text if text.endswith("\n") or not text else text + "\n")
    sys.stdout.write("echo: %s\n" % ("on" if echo else "off"))
    code = os.waitstatus_to_exitcode(status)
    sys.exit(128 - code if code < 0 else code)


main()
