"""The change lock from outside kelvanectl.

  lock_holder.py hold FILE    opens FILE read-only, takes a read lock on it,
                              prints "held" and keeps it until its standard
                              input ends: a process of the same user that a
                              read-only descriptor lets block every apply
  lock_holder.py holder FILE  prints the pid of the process that holds a
                              lock on FILE, or nothing
"""
import fcntl
import os
import struct
import sys


def holder(path):
    fd = os.open(path, os.O_RDWR)
    # struct flock: l_type, l_whence, l_start, l_len, l_pid.
    layout = "hhqqi4x"
    asked = struct.pack(layout, fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
    kind, _, _, _, pid = struct.unpack(layout, fcntl.fcntl(fd, fcntl.F_GETLK, asked))
    if kind != fcntl.F_UNLCK:
        print(pid)


def hold(path):
    fd = os.open(path, os.O_RDONLY | os.O_CREAT, 0o600)
    fcntl.lockf(fd, fcntl.LOCK_SH)
    print("held", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    {"hold": hold, "holder": holder}[sys.argv[1]](sys.argv[2])
