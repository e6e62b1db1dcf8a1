# A command run for a module so that it ends with the module's task.
from __future__ import annotations

import os
import select
import signal
import subprocess


class TaskEnded(Exception):
    """Ansible ended the task: no one reads what the module would say."""


def end_with_parent(libc, signum):
    """This process gets signum when its parent ends, where Linux offers
    that; True once it does."""
    try:
        return libc.prctl(1, signum) == 0  # PR_SET_PDEATHSIG
    except AttributeError:
        return False


def tie_to_this_process(libc):
    # In the child before it starts kelvanectl: killed should this process
    # die without a chance to end it (SIGKILL).
    end_with_parent(libc, signal.SIGKILL)


def load_libc():
    try:
        import ctypes
        return ctypes.CDLL(None)
    except (ImportError, OSError):
        return None


def run_tied(argv, data, env=None):
    """Runs argv with data on its standard input, in a process group of its
    own that ends with the task: when Ansible stops reading this module's
    output (a task timeout, the controller gone) or signals it, the group
    is killed, so that kelvanectl cannot change the host after the task was
    reported failed. env, when given, is its whole environment. Returns rc,
    stdout and stderr as text."""
    libc = load_libc()
    started = []  # the child, once there is one

    def end_group():
        for child in started:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except OSError:
                pass
            child.wait()

    def on_signal(signum, frame):
        end_group()
        signal.signal(signum, signal.SIG_DFL)
        os.kill(os.getpid(), signum)

    # Caught before the child starts, so that no signal finds it running
    # and this process ending without it.
    ended = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
    previous = [signal.signal(signum, on_signal) for signum in ended]
    try:
        started.append(subprocess.Popen(
            argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
            start_new_session=True,
            preexec_fn=(lambda: tie_to_this_process(libc)) if libc else None))
        out, err = exchange(started[0], data, end_group)
        return started[0].returncode, out, err
    finally:
        for signum, handler in zip(ended, previous):
            signal.signal(signum, handler)


def exchange(child, data, end_group):
    poller = select.poll()
    # Ansible reads this process's standard output until the task ends; a
    # pipe whose reader is gone polls as an error.
    poller.register(1, 0)
    stdin = child.stdin.fileno()
    os.set_blocking(stdin, False)
    poller.register(stdin, select.POLLOUT)
    output = {child.stdout.fileno(): [], child.stderr.fileno(): []}
    for fd in output:
        poller.register(fd, select.POLLIN)
    open_streams = set(output)
    while open_streams:
        for fd, events in poller.poll():
            if fd == 1:
                end_group()
                raise TaskEnded()
            if fd == stdin:
                try:
                    data = data[os.write(fd, data):]
                except BrokenPipeError:
                    data = b""
                if not data:
                    poller.unregister(fd)
                    child.stdin.close()
                continue
            chunk = os.read(fd, 65536)
            output[fd].append(chunk)
            if not chunk:
                poller.unregister(fd)
                open_streams.discard(fd)
    child.wait()
    texts = tuple(b"".join(output[stream.fileno()]).decode("utf-8", "replace")
                  for stream in (child.stdout, child.stderr))
    child.stdout.close()
    child.stderr.close()
    return texts
