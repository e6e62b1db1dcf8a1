#!/usr/bin/python
# Runs kelvanectl apply on the host: a dry run in check mode, the plan as
# the diff, the codes on standard input only.
from __future__ import annotations

DOCUMENTATION = r"""
module: apply
short_description: Make a host's kelvane lists hold what a policy file says
description:
  - Runs C(kelvanectl apply --json --code-stdin) on the policy, the codes as
    LABEL=CODE lines on its standard input. C(changed) is kelvanectl's own.
  - In check mode it runs C(--dry-run), which reads the lists and the codes
    and sends nothing; C(changed) then tells whether the plan would add or
    prune anything.
  - With C(--diff) the plan is the diff, one line per entry that would be
    added (+) or pruned (-); no code ever stands in it.
options:
  policy:
    description: The policy file on the host.
    type: path
    required: true
  codes:
    description: The code of each label of the policy.
    type: dict
    required: true
    no_log: true
  prune:
    description: Remove the entries that the lists hold beyond the policy.
    type: bool
    default: false
  force:
    description: With prune, prune even when the policy names no entry.
    type: bool
    default: false
  rotate:
    description:
      - A label whose entries take a new code, its new code in C(codes)
        and its current one in C(current_code) (C(--rotate)).
    type: str
  current_code:
    description: The current code of the label that C(rotate) names.
    type: str
    no_log: true
  lock_timeout:
    description:
      - How long to wait for another apply's lock (C(--lock-timeout)), such
        as C(30s) or C(5m). Without it a host whose lists another apply is
        changing fails the task at once, naming the holder.
    type: str
  kelvanectl:
    description: The kelvanectl program.
    type: path
    default: kelvanectl
notes:
  - kelvanectl runs in a process group of its own, which the module ends
    when Ansible ends the task (a task C(timeout), a signal, the controller
    gone): a run reported failed never changes the host later.
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
"""

import json
import os
import select
import signal
import subprocess

from ansible.module_utils.basic import AnsibleModule

SIGNS = {"add": "+", "prune": "-"}
# The statuses of entries that went as planned; any other is a reason the
# run failed.
FINE = {"added", "removed", "rekeyed", "unchanged", "planned", "drift", "not-tried"}
# How many reasons the failure message gives; the rest are in results.
FIRST_REASONS = 3


def command(params, check_mode):
    argv = [params["kelvanectl"], "apply", "--json", "--code-stdin"]
    argv += ["--dry-run"] if check_mode else []
    argv += ["--prune"] if params["prune"] else []
    argv += ["--force"] if params["force"] else []
    argv += ["--rotate", params["rotate"]] if params["rotate"] else []
    argv += ["--lock-timeout", params["lock_timeout"]] if params["lock_timeout"] else []
    return argv + ["--", params["policy"]]


def code_lines(params):
    # A rotated label takes two lines: its current code, then its new one.
    lines = []
    for label, code in params["codes"].items():
        if label == params["rotate"]:
            lines.append("%s=%s\n" % (label, params["current_code"]))
        lines.append("%s=%s\n" % (label, code))
    return "".join(lines)


def plan_text(document):
    lines = []
    for entry in document.get("results", []):
        sign = SIGNS.get(entry["action"])
        if sign is not None:
            lines.append("%s %s %s\n" % (sign, entry["list"], entry["path"]))
    return "".join(lines)


def failure_message(rc, document, err):
    """Why kelvanectl failed, never empty: the entries that failed and its
    own message, the first few of them."""
    failed = ["%s %s: %s" % (entry["list"], entry["path"], entry["message"])
              for entry in document.get("results", []) if entry.get("status") not in FINE]
    if "message" in document:
        said = [document["message"]]
    else:
        said = [line.strip() for line in err.splitlines() if line.strip()]
        said = [line.split(": ", 1)[1] if line.startswith("kelvanectl: ") else line for line in said]
        said = [line for line in said if not line.startswith("warning: ")]
    reasons = failed + said
    text = "; ".join(reasons[:FIRST_REASONS]) or "it gave no reason"
    if len(reasons) > FIRST_REASONS:
        text += " (and %d more, in results)" % (len(reasons) - FIRST_REASONS)
    return "kelvanectl apply exited %d: %s" % (rc, text)


class TaskEnded(Exception):
    """Ansible ended the task: no one reads what the module would say."""


def tie_to_this_process(libc):
    # In the child before it starts kelvanectl: killed should this process
    # die without a chance to end it (SIGKILL), where Linux offers that.
    try:
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except AttributeError:
        pass


def load_libc():
    try:
        import ctypes
        return ctypes.CDLL(None)
    except (ImportError, OSError):
        return None


def run_tied(argv, data):
    """Runs argv with data on its standard input, in a process group of its
    own that ends with the task: when Ansible stops reading this module's
    output (a task timeout, the controller gone) or signals it, the group
    is killed, so that kelvanectl cannot change the host after the task was
    reported failed. Returns rc, stdout and stderr as text."""
    libc = load_libc()
    child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, start_new_session=True,
                             preexec_fn=(lambda: tie_to_this_process(libc)) if libc else None)

    def end_group():
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except OSError:
            pass
        child.wait()

    def on_signal(signum, frame):
        end_group()
        signal.signal(signum, signal.SIG_DFL)
        os.kill(os.getpid(), signum)

    ended = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
    previous = [signal.signal(signum, on_signal) for signum in ended]
    try:
        out, err = exchange(child, data, end_group)
        return child.returncode, out, err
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
    return tuple(b"".join(output[stream.fileno()]).decode("utf-8", "replace")
                 for stream in (child.stdout, child.stderr))


def main():
    module = AnsibleModule(
        argument_spec=dict(
            policy=dict(type="path", required=True),
            codes=dict(type="dict", required=True, no_log=True),
            prune=dict(type="bool", default=False),
            force=dict(type="bool", default=False),
            rotate=dict(type="str"),
            current_code=dict(type="str", no_log=True),
            lock_timeout=dict(type="str"),
            kelvanectl=dict(type="path", default="kelvanectl"),
        ),
        required_together=[("rotate", "current_code")],
        supports_check_mode=True,
    )
    try:
        rc, out, err = run_tied(command(module.params, module.check_mode),
                                code_lines(module.params).encode("utf-8"))
    except TaskEnded:
        os._exit(1)
    except OSError as error:
        module.fail_json(msg="cannot run %s: %s" % (module.params["kelvanectl"], error))
    try:
        document = json.loads(out)
    except ValueError:
        document = {}
    result = dict(rc=rc, stderr=err, plan=document.get("plan"), summary=document.get("summary"),
                  results=document.get("results", []))
    if rc != 0:
        module.fail_json(msg=failure_message(rc, document, err), **result)
    result["changed"] = bool(document.get("changed", False))
    if module._diff:
        result["diff"] = dict(prepared=plan_text(document))
    module.exit_json(**result)


if __name__ == "__main__":
    main()
