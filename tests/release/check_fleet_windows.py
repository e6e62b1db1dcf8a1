#!/usr/bin/env python3
"""The Windows playbook of docs/fleet.md, its steps run under Wine as they
stand on the page, where the MSI is installed and the driver runs: its
group_vars, its registry lookup (each key of its loop read with reg query, the results as
win_reg_stat gives them), the kelvanectl.exe path its set_fact makes of
them, the page's policy copied where the play puts it, and its apply
command line with the codes on standard input: changed the first time,
unchanged the second; then the page's dry run, which plans nothing.

usage: check_fleet_windows.py FLEET.md (WINEPREFIX: the prefix)"""
import json
import os
import pathlib
import re
import subprocess
import sys

import jinja2
import yaml

# The vault's codes, for the page's labels: test values.
CODES = {"finance": "fleet-test-finance", "backup": "fleet-test-backup"}
templates = jinja2.Environment(undefined=jinja2.StrictUndefined)


def fenced(page, first_line):
    """The fenced block of the page whose first line starts so."""
    for block in re.findall(r"^```[a-z]*\n(.*?)^```$", page, re.M | re.S):
        if block.startswith(first_line):
            return block
    sys.exit(f"FAIL: no block of docs/fleet.md starts with {first_line!r}")


def wine(*command, stdin="", cwd=None):
    return subprocess.run(["wine", *command], input=stdin, capture_output=True, text=True, cwd=cwd)


def linux_path(windows_path):
    return subprocess.run(["winepath", "-u", windows_path], check=True, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL).stdout.strip()


def task(play, module):
    return next(step for step in play["tasks"] if module in step)


def reg_stat(key, name):
    """What win_reg_stat reports of one value: exists, value."""
    answer = wine("reg", "query", key.replace(":", "", 1), "/v", name)
    for line in answer.stdout.replace("\r", "").splitlines():
        fields = line.split(None, 2)
        if answer.returncode == 0 and len(fields) == 3 and fields[0] == name:
            return {"exists": True, "value": fields[2]}
    return {"exists": False}


def main():
    page = pathlib.Path(sys.argv[1]).read_text()
    play = yaml.safe_load(fenced(page, "# kelvane-windows.yml"))[0]
    # The group's defaults, the Windows group's over them, as Ansible
    # merges a child group's variables over its parent's.
    facts = {}
    for defaults in ("# group_vars/kelvane/main.yml", "# group_vars/kelvane_windows/main.yml"):
        facts.update(yaml.safe_load(fenced(page, defaults)))
    facts.update(play.get("vars", {}), kelvane_codes=CODES)
    lookup = task(play, "ansible.windows.win_reg_stat")
    found = [reg_stat(templates.from_string(lookup["ansible.windows.win_reg_stat"]["path"]).render(item=key),
                      lookup["ansible.windows.win_reg_stat"]["name"]) for key in lookup["loop"]]
    facts[lookup["register"]] = {"results": found}
    for name, value in task(play, "ansible.builtin.set_fact")["ansible.builtin.set_fact"].items():
        facts[name] = templates.from_string(value).render(facts)
    copy = task(play, "ansible.windows.win_copy")["ansible.windows.win_copy"]
    policy = pathlib.Path(linux_path(templates.from_string(copy["dest"]).render(facts)))
    policy.parent.mkdir(parents=True, exist_ok=True)
    policy.write_text(fenced(page, "[[object]]"))

    apply = task(play, "ansible.windows.win_command")["ansible.windows.win_command"]
    argv = [templates.from_string(str(word)).render(facts) for word in apply["argv"]]
    stdin = templates.from_string(apply["stdin"]).render(facts)
    status = 0
    for run, expected in (("first", True), ("second", False)):
        answer = wine(*argv, stdin=stdin)
        changed = json.loads(answer.stdout or "{}").get("changed") if answer.returncode == 0 else None
        if changed is not expected:
            print(f"FAIL: the {run} apply ({argv[0]}) exited {answer.returncode}, changed {changed}:",
                  answer.stdout, answer.stderr)
            status = 1
    dry_run = re.search(r"`kelvanectl\.exe (apply --dry-run[^`]*)`", page).group(1).split()
    answer = wine(argv[0], *dry_run, stdin=stdin, cwd=policy.parent)
    if answer.returncode != 0:
        print(f"FAIL: the dry run exited {answer.returncode}:", answer.stdout, answer.stderr)
        status = 1
    if status == 0:
        print(f"the Windows playbook's steps ran under Wine with {argv[0]}")
    return status


if __name__ == "__main__":
    os.environ.setdefault("WINEDEBUG", "-all")
    sys.exit(main())
