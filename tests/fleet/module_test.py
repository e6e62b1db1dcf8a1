"""The module kelvane.fleet.apply alone: the command it runs (a dry run in
check mode, never a code), the LABEL=CODE lines it writes (a rotated label
current code first), the diff it shows (adds and prunes, no code), the
reasons of a failure, and the process group it ends with the task."""
import importlib.util
import os
import signal
import subprocess
import sys
import tempfile
import time
import types
import unittest

# The module imports AnsibleModule; its helpers need none of it.
basic = types.ModuleType("ansible.module_utils.basic")
basic.AnsibleModule = object
for name in ("ansible", "ansible.module_utils"):
    sys.modules.setdefault(name, types.ModuleType(name))
sys.modules["ansible.module_utils.basic"] = basic
# The collection's own imports resolve from its folder.
MODULE = os.environ["KELVANE_APPLY_MODULE"]
PLUGINS = os.path.dirname(os.path.dirname(MODULE))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(PLUGINS)))))
TIED_RUN = os.path.join(PLUGINS, "module_utils", "tied_run.py")
spec = importlib.util.spec_from_file_location("kelvane_apply", MODULE)
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)

PARAMS = dict(policy="/etc/kelvane/policy.toml", codes={"finance": "new f", "backup": "b"},
              prune=True, force=False, rotate=None, current_code=None, lock_timeout=None,
              src=None, content=None, dest=None, root=None, parallelism=None,
              kelvanectl="kelvanectl")


def gone(pid):
    """Ended: no such process, or one that ended and waits to be reaped
    (a killed module's command is reaped by whatever adopts it)."""
    try:
        with open("/proc/%d/stat" % pid) as file:
            return file.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def eventually(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("never came to pass")
        time.sleep(0.01)  # the pace of looking again, not a wait for the condition


class ApplyModuleTest(unittest.TestCase):
    def test_check_mode_is_a_dry_run_and_no_code_is_an_argument(self):
        self.assertEqual(module.command(PARAMS, True),
                         ["kelvanectl", "apply", "--json", "--code-stdin", "--dry-run", "--prune",
                          "--", "/etc/kelvane/policy.toml"])
        rotated = dict(PARAMS, rotate="finance", current_code="old f")
        argv = module.command(rotated, False)
        self.assertEqual(argv[-4:], ["--rotate", "finance", "--", "/etc/kelvane/policy.toml"])
        self.assertFalse(any("new f" in word or "old f" in word for word in argv))
        waits = module.command(dict(PARAMS, lock_timeout="5m"), False)
        self.assertEqual(waits[-4:], ["--lock-timeout", "5m", "--", "/etc/kelvane/policy.toml"])
        parallel = module.command(dict(PARAMS, parallelism=4), False)
        self.assertEqual(parallel[-4:], ["--parallelism", "4", "--", "/etc/kelvane/policy.toml"])

    def test_a_rotated_label_gives_its_current_code_then_its_new_one(self):
        self.assertEqual(module.code_lines(PARAMS), "finance=new f\nbackup=b\n")
        rotated = dict(PARAMS, rotate="finance", current_code="old f")
        self.assertEqual(module.code_lines(rotated), "finance=old f\nfinance=new f\nbackup=b\n")

    def test_the_diff_is_the_plan_with_its_drift_and_what_it_re_keys(self):
        document = {"results": [
            {"list": "object", "path": "C:\\a", "action": "add", "status": "planned"},
            {"list": "exempt", "path": "C:\\b", "action": "prune", "status": "planned"},
            {"list": "process", "path": "C:\\c", "action": "none", "status": "unchanged"},
            {"list": "exempt", "path": "C:\\d", "action": "none", "status": "drift"},
            {"list": "object", "path": "C:\\e", "action": "rekey", "status": "planned"},
            {"list": "process", "path": "C:\\f", "action": "readmit", "status": "added"},
            {"list": "object", "path": "C:\\g", "action": "rekey", "status": "unchanged"},
            {"list": "object", "path": "C:\\h", "action": "prune", "status": "drift"},
        ]}
        self.assertEqual(module.plan_text(document, "finance"),
                         "+ object C:\\a\n- exempt C:\\b\n"
                         "  exempt C:\\d (drift: kept, not pruned)\n"
                         "~ object C:\\e (re-keyed under the new code of finance)\n"
                         "~ process C:\\f (removed and added again under the new code of finance)\n"
                         "  object C:\\g (already rotated)\n"
                         "  object C:\\h (drift: kept, not pruned)\n")

    def test_drift_is_told_as_a_warning_its_first_entries_named(self):
        drift = lambda path: {"list": "exempt", "path": path, "action": "none", "status": "drift"}
        self.assertIsNone(module.drift_warning({"results": [
            {"list": "object", "path": "/a", "action": "add", "status": "planned"}]}))
        self.assertEqual(module.drift_warning({"results": [drift("/x")]}),
                         "1 entries in the lists that the policy does not name, kept "
                         "(prune: true removes them): exempt /x")
        self.assertTrue(module.drift_warning({"results": [drift(p) for p in "abcde"]}).endswith(
            ": exempt a; exempt b; exempt c (and 2 more)"))

    def test_a_shipped_policy_is_kept_at_dest_whole_and_changed_only_when_it_differs(self):
        folder = tempfile.mkdtemp()
        dest = os.path.join(folder, "etc", "kelvane", "policy.toml")
        shipped = dict(PARAMS, policy=None, content="[[exempt]]\npath = '/x'\n", dest=dest)
        self.assertFalse(module.kept_differs(dict(shipped, dest=None)))
        self.assertTrue(module.kept_differs(shipped))
        module.keep(shipped)
        with open(dest) as file:
            self.assertEqual(file.read(), shipped["content"])
        self.assertEqual(os.stat(dest).st_mode & 0o777, 0o644)
        self.assertEqual(os.listdir(os.path.dirname(dest)), ["policy.toml"])
        self.assertFalse(module.kept_differs(shipped))
        self.assertTrue(module.kept_differs(dict(shipped, content="")))
        # kelvanectl reads the content from a file of the task's own.
        given = module.command_line_policy(shipped, folder)
        self.assertNotEqual(given, dest)
        with open(given) as file:
            self.assertEqual(file.read(), shipped["content"])
        self.assertEqual(module.command_line_policy(PARAMS, folder), PARAMS["policy"])

    def test_a_task_started_from_a_file_names_it(self):
        folder = tempfile.mkdtemp()
        script = os.path.join(folder, "AnsiballZ_apply.py")
        open(script, "w").close()
        cmdline = os.path.join(folder, "cmdline")
        for words, expected in ((["/usr/bin/python3", script], script),
                                (["/usr/bin/python3", "-B", script], script),
                                (["/usr/bin/python3"], None),
                                (["/usr/bin/python3", "-"], None),
                                (["/usr/bin/python3", os.path.join(folder, "gone.py")], None)):
            with open(cmdline, "wb") as file:
                file.write(b"\0".join(os.fsencode(word) for word in words) + b"\0")
            self.assertEqual(module.started_from_file(cmdline), expected)
        self.assertIsNone(module.started_from_file(os.path.join(folder, "none")))


    def test_a_failure_says_why_never_an_empty_reason(self):
        wrong = {"list": "object", "path": "/a", "status": "wrong-code",
                 "message": "not re-keyed: wrong authorization code"}
        cases = [
            ({"results": [wrong]}, "kelvanectl: warning: /a does not exist\n",
             "kelvanectl apply exited 4: object /a: not re-keyed: wrong authorization code"),
            ({"status": "locked", "message": "the lock is held by process 7"}, "kelvanectl: x\n",
             "kelvanectl apply exited 4: the lock is held by process 7"),
            ({}, "kelvanectl: cannot read /p: no such file\n",
             "kelvanectl apply exited 4: cannot read /p: no such file"),
            ({}, "", "kelvanectl apply exited 4: it gave no reason"),
            ({"results": [dict(wrong, path=p) for p in "abcde"]}, "",
             "kelvanectl apply exited 4: object a: not re-keyed: wrong authorization code; "
             "object b: not re-keyed: wrong authorization code; object c: not re-keyed: "
             "wrong authorization code (and 2 more, in results)"),
            ({"results": [dict(wrong, status="not-tried"), dict(wrong, status="added")]},
             "kelvanectl: stopped\n", "kelvanectl apply exited 4: stopped"),
        ]
        for document, err, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(module.failure_message(4, document, err), expected)

    def test_a_kelvanectl_ended_by_a_signal_is_said_so_whatever_it_wrote(self):
        audit = ("kelvanectl: the system's log did not take the audit record of a change; "
                 "the changes are sent all the same\n")
        for rc, err in ((-signal.SIGTERM, audit), (-signal.SIGKILL, "")):
            name = signal.Signals(-rc).name
            with self.subTest(signal=name):
                self.assertEqual(
                    module.failure_message(rc, {}, err),
                    "kelvanectl apply was ended by %s before it told what it did: the requests "
                    "it sent until then are done; run the task again to finish" % name)

    def test_a_run_gives_back_its_exit_code_and_output(self):
        rc, out, err = module.run_tied(["sh", "-c", "cat; echo said >&2; exit 3"], b"in\n")
        self.assertEqual((rc, out, err), (3, "in\n", "said\n"))
        rc, out, _ = module.run_tied(["sh", "-c", "echo $KELVANE_ROOT"], b"", {"KELVANE_ROOT": "/r"})
        self.assertEqual((rc, out), (0, "/r\n"))


class TiedToTheTaskTest(unittest.TestCase):
    """A module whose task ends (its output's reader gone, or a signal)
    ends the command it runs, which may not change a host later."""

    def start(self):
        folder = tempfile.mkdtemp()
        pid_file = os.path.join(folder, "pid")
        # The tied command stands for a kelvanectl that never ends by itself
        # (sleep 600): the test ends it and waits for its end, never for time.
        runner = ("import importlib.util, sys\n"
                  "spec = importlib.util.spec_from_file_location('m', sys.argv[1])\n"
                  "m = importlib.util.module_from_spec(spec)\n"
                  "spec.loader.exec_module(m)\n"
                  "try:\n"
                  "    m.run_tied(['sh', '-c', 'echo $$ >%s.new; mv %s.new %s; exec sleep 600'], b'')\n"
                  "except m.TaskEnded:\n"
                  "    pass\n"
                  % (pid_file, pid_file, pid_file))
        task = subprocess.Popen([sys.executable, "-c", runner, TIED_RUN],
                                stdout=subprocess.PIPE)
        eventually(lambda: os.path.exists(pid_file))
        with open(pid_file) as file:
            return task, int(file.read())

    def test_the_command_ends_when_the_output_is_no_longer_read(self):
        task, command = self.start()
        task.stdout.close()
        eventually(lambda: gone(command))
        task.wait()

    def test_the_command_ends_with_a_signalled_module(self):
        for signum in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signum):
                task, command = self.start()
                task.send_signal(signum)
                self.assertEqual(task.wait(), -signum)
                # Signalled in turn, it ends soon after the module.
                eventually(lambda: gone(command))
                task.stdout.close()

    def test_the_command_ends_with_a_killed_module(self):
        task, command = self.start()
        task.kill()
        task.wait()
        eventually(lambda: gone(command))
        task.stdout.close()


if __name__ == "__main__":
    unittest.main()
