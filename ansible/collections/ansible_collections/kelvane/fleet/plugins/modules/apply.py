#!/usr/bin/python
# Runs kelvanectl apply on the host: a dry run in check mode, the plan as
# the diff, the codes on standard input only. The policy is the host's
# file, or the one the task ships (content, or src through the action
# plugin), so that check mode plans what is being shipped.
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
  - With C(--diff) the plan is the diff, a line per entry that is (or
    would be) added C(+), pruned C(-) or re-keyed C(~), and a line per
    entry of drift, kept; no code ever stands in it.
  - The policy is a file on the host (C(policy)), or the task ships it
    (C(src) on the controller, or C(content)); a shipped policy is planned
    in check mode as it stands, also on a host that never had one, and
    after a run that applied it, kept on the host at C(dest).
options:
  policy:
    description: The policy file on the host. One of C(policy), C(src) and C(content).
    type: path
  src:
    description:
      - The policy file on the controller, found as the copy module finds
        its C(src) (the role's or the playbook's C(files) folder first); the
        action plugin reads it, a vaulted file too, and ships it as
        C(content).
    type: path
  content:
    description: The policy itself.
    type: str
  dest:
    description:
      - Where the host keeps the policy that C(src) or C(content) ships,
        written (mode 0644, its folder made) once a run applied it; check
        mode writes nothing. The task is changed when the file is.
    type: path
  root:
    description:
      - The stand-in driver's root folder on a Linux host (C(KELVANE_ROOT)),
        where kelvanectl finds the driver; without it, kelvanectl's own
        default.
    type: path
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
  parallelism:
    description:
      - How many worker processes send the plan's requests at once
        (C(--parallelism), 1 to 64); kelvanectl's default, 10, without it.
    type: int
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
import shutil
import signal
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kelvane.fleet.plugins.module_utils.tied_run import TaskEnded, run_tied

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
    argv += ["--parallelism", str(params["parallelism"])] if params["parallelism"] else []
    return argv + ["--", params["policy"]]


def code_lines(params):
    # A rotated label takes two lines: its current code, then its new one.
    lines = []
    for label, code in params["codes"].items():
        if label == params["rotate"]:
            lines.append("%s=%s\n" % (label, params["current_code"]))
        lines.append("%s=%s\n" % (label, code))
    return "".join(lines)


def plan_line(entry, rotated):
    """An entry's line in the diff; None for one that stays as it is."""
    action, status = entry["action"], entry["status"]
    where = "%s %s" % (entry["list"], entry["path"])
    if status == "drift":
        return "  %s (drift: kept, not pruned)" % where
    if action in SIGNS:
        return "%s %s" % (SIGNS[action], where)
    if action not in ("rekey", "readmit"):
        return None
    if status == "unchanged":
        return "  %s (already rotated)" % where
    how = "re-keyed" if action == "rekey" else "removed and added again"
    return "~ %s (%s under the new code of %s)" % (where, how, rotated)


def drift_warning(document):
    """Ansible shows the diff of a changed task alone: drift on a host that
    is otherwise as the policy says is told as a warning, the first few
    entries named."""
    drift = ["%s %s" % (entry["list"], entry["path"])
             for entry in document.get("results", []) if entry.get("status") == "drift"]
    if not drift:
        return None
    named = "; ".join(drift[:FIRST_REASONS])
    if len(drift) > FIRST_REASONS:
        named += " (and %d more)" % (len(drift) - FIRST_REASONS)
    return ("%d entries in the lists that the policy does not name, kept (prune: true removes "
            "them): %s" % (len(drift), named))


def plan_text(document, rotated=None):
    lines = [plan_line(entry, rotated) for entry in document.get("results", [])]
    return "".join(line + "\n" for line in lines if line is not None)


def started_from_file(cmdline="/proc/self/cmdline"):
    """The file this Python was started with, where it was (Ansible without
    pipelining: AnsiballZ_apply.py, which holds the task's arguments, the
    codes among them); None when it read its program from a pipe, or the
    system does not tell."""
    try:
        with open(cmdline, "rb") as file:
            words = file.read().split(b"\0")
    except OSError:
        return None
    script = next((word for word in words[1:] if word and not word.startswith(b"-")), None)
    if script is None or not os.path.isfile(script):
        return None
    return os.path.abspath(os.fsdecode(script))


def command_line_policy(params, folder):
    """The policy file to give kelvanectl: the host's, or the content
    written into `folder`."""
    if params["content"] is None:
        return params["policy"]
    path = os.path.join(folder, "policy.toml")
    with open(path, "w", encoding="utf-8") as file:
        file.write(params["content"])
    return path


def kept_differs(params):
    """Whether dest would change: it does not hold the content yet."""
    if params["dest"] is None or params["content"] is None:
        return False
    try:
        with open(params["dest"], encoding="utf-8") as file:
            return file.read() != params["content"]
    except OSError:
        return True


def keep(params):
    """The shipped policy into dest, whole or not at all."""
    folder = os.path.dirname(os.path.abspath(params["dest"]))
    os.makedirs(folder, mode=0o755, exist_ok=True)
    descriptor, path = tempfile.mkstemp(dir=folder, prefix=".policy.")
    try:
        with os.fdopen(descriptor, "w", encoding="utf-8") as file:
            file.write(params["content"])
        os.chmod(path, 0o644)
        os.replace(path, params["dest"])
    except BaseException:
        os.unlink(path)
        raise


def signal_name(number):
    """SIGTERM for 15; the number for a signal Python does not name."""
    try:
        return signal.Signals(number).name
    except ValueError:
        return "signal %d" % number


def failure_message(rc, document, err):
    """Why kelvanectl failed, never empty: the entries that failed and its
    own message, the first few of them; or the signal that ended it before
    it could tell (whatever it wrote before then is no reason)."""
    if rc < 0:
        return ("kelvanectl apply was ended by %s before it told what it did: the requests it "
                "sent until then are done; run the task again to finish" % signal_name(-rc))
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


def main():
    module = AnsibleModule(
        argument_spec=dict(
            policy=dict(type="path"),
            codes=dict(type="dict", required=True, no_log=True),
            prune=dict(type="bool", default=False),
            force=dict(type="bool", default=False),
            rotate=dict(type="str"),
            current_code=dict(type="str", no_log=True),
            lock_timeout=dict(type="str"),
            src=dict(type="path"),
            content=dict(type="str"),
            dest=dict(type="path"),
            root=dict(type="path"),
            parallelism=dict(type="int"),
            kelvanectl=dict(type="path", default="kelvanectl"),
        ),
        required_together=[("rotate", "current_code")],
        mutually_exclusive=[("policy", "content"), ("policy", "dest")],
        required_one_of=[("policy", "content", "src")],
        supports_check_mode=True,
    )
    params = module.params
    started = started_from_file()
    if started is not None:
        module.warn("this task was started from %s, a file on the host that holds its arguments, "
                    "the codes among them, while it runs: with pipelining (and a become method "
                    "that pipelines, such as sudo) they never touch the host's disk" % started)
    if params["src"] is not None:
        module.fail_json(msg="src is read on the controller by the action plugin of "
                         "kelvane.fleet.apply; give content here")
    env = dict(os.environ)
    if params["root"] is not None:
        env["KELVANE_ROOT"] = params["root"]
    folder = tempfile.mkdtemp(prefix="kelvane-policy-")
    try:
        argv = command(dict(params, policy=command_line_policy(params, folder)),
                       module.check_mode)
        rc, out, err = run_tied(argv, code_lines(params).encode("utf-8"), env)
    except TaskEnded:
        os._exit(1)
    except OSError as error:
        module.fail_json(msg="cannot run %s: %s" % (params["kelvanectl"], error))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    try:
        document = json.loads(out)
    except ValueError:
        document = {}
    result = dict(rc=rc, stderr=err, plan=document.get("plan"), summary=document.get("summary"),
                  results=document.get("results", []))
    if rc != 0:
        module.fail_json(msg=failure_message(rc, document, err), **result)
    kept = kept_differs(params)
    if kept and not module.check_mode:
        keep(params)
    result["changed"] = bool(document.get("changed", False)) or kept
    if module._diff:
        result["diff"] = dict(prepared=plan_text(document, params["rotate"]))
    drift = drift_warning(document)
    if drift is not None and (module._diff or module.check_mode):
        module.warn(drift)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
