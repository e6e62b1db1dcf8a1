"""Holds the system's log sockets for a test: the journal's and syslog's.

    log_catcher.py FOLDER JOURNAL_SOCKET SYSLOG_SOCKET

Binds both datagram sockets, prints "ready" once they are bound, and
appends what arrives to FOLDER/journal (each datagram, its KEY=value
lines, then a blank line) and FOLDER/syslog (each datagram a line), until
it is ended. A record larger than a datagram, which journald's clients
send as a memfd, is not expected: the tools' records are small.
"""
import os
import select
import socket
import sys


def main():
    folder, journal_path, syslog_path = sys.argv[1:4]
    sockets = {}
    for name, path in (("journal", journal_path), ("syslog", syslog_path)):
        catcher = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        if os.path.lexists(path):
            os.unlink(path)
        catcher.bind(path)
        sockets[catcher] = os.path.join(folder, name)
    print("ready", flush=True)
    while True:
        readable, _, _ = select.select(list(sockets), [], [])
        for catcher in readable:
            datagram = catcher.recv(1 << 20)
            with open(sockets[catcher], "ab") as out:
                # A journal record ends with a blank line, a syslog line with its end.
                end = b"\n\n" if sockets[catcher].endswith("journal") else b"\n"
                out.write(datagram.rstrip(b"\n") + end)


if __name__ == "__main__":
    main()
