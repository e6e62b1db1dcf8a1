# fill_backlog.py SOCKET: connects to SOCKET until its listener's backlog is
# full (a stopped listener accepts nothing), prints how many connections it
# holds, and holds them until its standard input ends.
import socket
import sys

held = []
while True:
    connection = socket.socket(socket.AF_UNIX)
    connection.setblocking(False)
    try:
        connection.connect(sys.argv[1])
    except BlockingIOError:
        break
    held.append(connection)
print(len(held), flush=True)
sys.stdin.read()
