# The action of kelvane.fleet.apply: as the copy and template actions do,
# it reads src on the controller and ships it to the module as content,
# so that check mode plans the policy being shipped rather than the one
# the host has.
from __future__ import annotations

from ansible.errors import AnsibleActionFail, AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):
    TRANSFERS_FILES = False

    def run(self, tmp=None, task_vars=None):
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
