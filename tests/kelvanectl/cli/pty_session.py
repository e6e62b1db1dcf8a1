#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as a person at a terminal would.

usage: pty_session.py [PROMPT ANSWER]... -- COMMAND [ARGUMENT]...

For each pair, waits until PROMPT appears on the terminal, then types
ANSWER and Enter; the answer ^C presses Ctrl-C instead. The answer ^Z
presses Ctrl-Z, waits until the command stops, notes whether the terminal
echoes then, continues the command (as fg does) and notes whether it
echoes once the command hid the typing again; the next pair may wait for
the same PROMPT. Prints everything the terminal showed, the notes, then a
line of its own, "echo: on" or "echo: off", telling whether the terminal
echoes once the command has ended, and exits with the command's exit code
(128 + N for a command ended by signal N).
"""
import os
import pty
import select
import signal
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


def echoes(master):
    return termios.tcgetattr(master)[3] & termios.ECHO != 0


def spawn(command, stops):
    """The command on a new terminal as a shell runs a job: in a process
    group of its own, in the foreground, under a session leader that stays
    (a stop signal to an orphaned group would be discarded). The leader
    writes the job's pid to `stops` each time the job stops."""
    pid, master = pty.fork()
    if pid != 0:
        return pid, master
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        os.execvp(command[0], command)
    os.setpgid(job, job)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, job)
    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            code = os.waitstatus_to_exitcode(status)
            os._exit(128 - code if code < 0 else code)
        os.write(stops, b"%d\n" % job)


def stop_and_continue(stopped, master, deadline, notes):
    """Ctrl-Z, then fg; the echo as it stands at each."""
    os.write(master, b"\x1a")
    ready, _, _ = select.select([stopped], [], [], max(0.0, deadline - time.monotonic()))
    if not ready:
        raise TimeoutError("the command did not stop")
    job = int(os.read(stopped, 64).split()[0])
    notes.append("stopped: echo %s" % ("on" if echoes(master) else "off"))
    os.kill(job, signal.SIGCONT)
    while echoes(master) and time.monotonic() < deadline:
        select.select([], [], [], 0.01)
    notes.append("continued: echo %s" % ("on" if echoes(master) else "off"))


def main():
    separator = sys.argv.index("--")
    script = sys.argv[1:separator]
    command = sys.argv[separator + 1:]
    stopped, stops = os.pipe()
    pid, master = spawn(command, stops)

    deadline = time.monotonic() + TIMEOUT_SECONDS
    shown = b""
    notes = []
    waited_from = 0
    for prompt, answer in zip(script[0::2], script[1::2]):
        while prompt.encode() not in shown[waited_from:]:
            chunk = read_some(master, deadline)
            if not chunk:
                break
            shown += chunk
        if answer == "^Z":
            stop_and_continue(stopped, master, deadline, notes)
            continue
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
    sys.stdout.write("".join(note + "\n" for note in notes))
    sys.stdout.write("echo: %s\n" % ("on" if echo else "off"))
    code = os.waitstatus_to_exitcode(status)
    sys.exit(128 - code if code < 0 else code)


main()
