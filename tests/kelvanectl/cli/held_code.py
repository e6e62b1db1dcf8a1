"""Starts a command that reads authorization codes from standard input,
gives it one code and waits until it has taken it and waits for the next
(the pipe drained, the process asleep), so the code is in its memory. Then
prints what another process can learn of it: its core limit, whether its
memory can be read, how often the code is in its command line and its
environment, and, after SIGQUIT, whether it dumped core.

usage: held_code.py CODE COMMAND...
"""
import fcntl, os, signal, struct, subprocess, sys, termios, time

code, command = sys.argv[1].encode(), sys.argv[2:]
# The tool must lower the limit itself.
import resource
resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
# The quit signal's default action ends the tool below: a test run in the
# background of a shell without job control would have it ignored.
signal.signal(signal.SIGQUIT, signal.SIG_DFL)
# Whatever of the test's own environment holds the code is not handed on:
# a code in the tool's environment is then one that the tool put there.
environment = {name: value for name, value in os.environb.items() if code not in value}
tool = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, env=environment)
tool.stdin.write(code + b"\n")
tool.stdin.flush()

def pending():
    return struct.unpack("i", fcntl.ioctl(tool.stdin.fileno(), termios.FIONREAD, b"\0" * 4))[0]

def state():
    with open(f"/proc/{tool.pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]

deadline = time.monotonic() + 20
while pending() > 0 or state() != "S":
    if time.monotonic() > deadline or tool.poll() is not None:
        sys.exit("the tool did not take the code and wait for the next")
    time.sleep(0.01)  # the pace of looking again at the pipe and the state

with open(f"/proc/{tool.pid}/limits") as limits:
    core = [line for line in limits if line.startswith("Max core file size")][0].split()[4]
print("core limit", core)
owner = os.stat(f"/proc/{tool.pid}/mem").st_uid
print("memory owner", "root" if owner == 0 else "the user")

def shown_to_others(name):
    """Times the code is in /proc/PID/NAME, as another process reads it
    (the environment of a process that is not dumpable only root reads)."""
    try:
        with open(f"/proc/{tool.pid}/{name}", "rb") as shown:
            return shown.read().count(code)
    except PermissionError:
        return "unreadable"

print("in command line", shown_to_others("cmdline"), "in environment", shown_to_others("environ"))

def wide_copies():
    """Copies of the code in UTF-16 or UTF-32 in the tool's memory: it holds
    the code in UTF-8 and the code page alone, and wipes every other form."""
    forms = [code.decode().encode(e) for e in ("utf-16-le", "utf-16-be", "utf-32-le", "utf-32-be")]
    found = 0
    with open(f"/proc/{tool.pid}/maps") as maps, open(f"/proc/{tool.pid}/mem", "rb", 0) as mem:
        for line in maps:
            span, perms = line.split()[:2]
            if not perms.startswith("r"):
                continue
            start, end = (int(x, 16) for x in span.split("-"))
            try:
                mem.seek(start)
                region = mem.read(end - start)
            except (OSError, ValueError, OverflowError):
                continue
            found += sum(region.count(form) for form in forms)
    return found

# Only root reads the memory of a process that is not dumpable. A sanitized
# build reserves terabytes for its shadow and its heap, which no scan reads
# through: the scan is of the plain build.
scannable = os.geteuid() == 0 and os.environ.get("KELVANE_SANITIZED", "0") != "1"
print("wide copies", wide_copies() if scannable else "unknown")
os.kill(tool.pid, signal.SIGQUIT)
_, status = os.waitpid(tool.pid, 0)
print("signal", os.WTERMSIG(status) if os.WIFSIGNALED(status) else "none",
      "core dumped" if os.WCOREDUMP(status) else "no core")
