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
  kelvanectl:
    description: The kelvanectl program.
    type: path
    default: kelvanectl
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
"""

import json

from ansible.module_utils.basic import AnsibleModule

SIGNS = {"add": "+", "prune": "-"}


def command(params, check_mode):
    argv = [params["kelvanectl"], "apply", "--json", "--code-stdin"]
    argv += ["--dry-run"] if check_mode else []
    argv += ["--prune"] if params["prune"] else []
    argv += ["--force"] if params["force"] else []
    argv += ["--rotate", params["rotate"]] if params["rotate"] else []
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


def main():
    module = AnsibleModule(
        argument_spec=dict(
            policy=dict(type="path", required=True),
            codes=dict(type="dict", required=True, no_log=True),
            prune=dict(type="bool", default=False),
            force=dict(type="bool", default=False),
            rotate=dict(type="str"),
            current_code=dict(type="str", no_log=True),
            kelvanectl=dict(type="path", default="kelvanectl"),
        ),
        required_together=[("rotate", "current_code")],
        supports_check_mode=True,
    )
    rc, out, err = module.run_command(
        command(module.params, module.check_mode),
        data=code_lines(module.params),
        binary_data=True,
    )
    try:
        document = json.loads(out)
    except ValueError:
        document = {}
    result = dict(rc=rc, stderr=err, plan=document.get("plan"), summary=document.get("summary"),
                  results=document.get("results", []))
    if rc != 0:
        module.fail_json(msg="kelvanectl apply exited %d: %s" % (rc, err.strip()), **result)
    result["changed"] = bool(document.get("changed", False))
    if module._diff:
        result["diff"] = dict(prepared=plan_text(document))
    module.exit_json(**result)


if __name__ == "__main__":
    main()
