"""The module kelvane.fleet.apply alone: the command it runs (a dry run in
check mode, never a code), the LABEL=CODE lines it writes (a rotated label
current code first), and the diff it shows (adds and prunes, no code)."""
import importlib.util
import os
import sys
import types
import unittest

# The module imports AnsibleModule; its helpers need none of it.
basic = types.ModuleType("ansible.module_utils.basic")
basic.AnsibleModule = object
for name in ("ansible", "ansible.module_utils"):
    sys.modules.setdefault(name, types.ModuleType(name))
sys.modules["ansible.module_utils.basic"] = basic
spec = importlib.util.spec_from_file_location("kelvane_apply", os.environ["KELVANE_APPLY_MODULE"])
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)

PARAMS = dict(policy="/etc/kelvane/policy.toml", codes={"finance": "new f", "backup": "b"},
              prune=True, force=False, rotate=None, current_code=None, kelvanectl="kelvanectl")


class ApplyModuleTest(unittest.TestCase):
    def test_check_mode_is_a_dry_run_and_no_code_is_an_argument(self):
        self.assertEqual(module.command(PARAMS, True),
                         ["kelvanectl", "apply", "--json", "--code-stdin", "--dry-run", "--prune",
                          "--", "/etc/kelvane/policy.toml"])
        rotated = dict(PARAMS, rotate="finance", current_code="old f")
        argv = module.command(rotated, False)
        self.assertEqual(argv[-4:], ["--rotate", "finance", "--", "/etc/kelvane/policy.toml"])
        self.assertFalse(any("new f" in word or "old f" in word for word in argv))

    def test_a_rotated_label_gives_its_current_code_then_its_new_one(self):
        self.assertEqual(module.code_lines(PARAMS), "finance=new f\nbackup=b\n")
        rotated = dict(PARAMS, rotate="finance", current_code="old f")
        self.assertEqual(module.code_lines(rotated), "finance=old f\nfinance=new f\nbackup=b\n")

    def test_the_diff_is_the_plan(self):
        document = {"results": [
            {"list": "object", "path": "C:\\a", "action": "add"},
            {"list": "exempt", "path": "C:\\b", "action": "prune"},
            {"list": "process", "path": "C:\\c", "action": "none"},
        ]}
        self.assertEqual(module.plan_text(document), "+ object C:\\a\n- exempt C:\\b\n")


if __name__ == "__main__":
    unittest.main()
