# The action of kelvane.fleet.apply: as the copy and template actions do,
# it reads src on the controller and ships it to the module as content,
# so that check mode plans the policy being shipped rather than the one
# the host has.
from __future__ import annotations

import os
import signal

from ansible.errors import AnsibleActionFail, AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase
from ansible_collections.kelvane.fleet.plugins.module_utils.tied_run import (end_with_parent,
                                                                             load_libc)


def end_with_the_controller():
    """This worker ends with the controller that forked it. Ansible leaves
    its workers running when the controller alone is killed (kill PID), and
    a worker left running reads on from the module, whose kelvanectl then
    goes on changing the host after the run has ended. Once the worker
    ends, the module's output has no reader, and the module ends its
    kelvanectl."""
    controller = os.getppid()
    libc = load_libc()
    if libc is not None and end_with_parent(libc, signal.SIGTERM) and os.getppid() != controller:
        os.kill(os.getpid(), signal.SIGTERM)  # the controller ended before the tie


class ActionModule(ActionBase):
    TRANSFERS_FILES = False

    def run(self, tmp=None, task_vars=None):
        end_with_the_controller()
        result = super().run(tmp, task_vars)
        arguments = dict(self._task.args)
        src = arguments.pop("src", None)
        if src is not None:
            if arguments.get("content") is not None or arguments.get("policy") is not None:
                raise AnsibleActionFail("src, content and policy are exclusive: give one")
            try:
                found = self._find_needle("files", src)
                data, _ = self._loader._get_file_contents(found)
            except AnsibleError as error:
                raise AnsibleActionFail(to_text(error))
            arguments["content"] = to_text(data, errors="surrogate_or_strict")
        # By its full name: the task may have named it apply, through the
        # play's collections.
        result.update(self._execute_module(module_name="kelvane.fleet.apply",
                                           module_args=arguments, task_vars=task_vars))
        return result
