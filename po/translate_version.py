#!/usr/bin/env python3
"""Fills in the translated texts of a version resource.

    translate_version.py TEMPLATE.rc OUTPUT.rc LANGUAGE=CATALOGUE.mo...

TEMPLATE.rc holds one VERSIONINFO with a string block per language; a text
of a language's block is marked with the language's name, zh_CN("..."),
and becomes its catalogue's translation of that message. A message the
catalogue does not translate stops the build, rather than leave English
in the language's block.
"""
import re
import sys

from catalogue import rc_string, read_catalogues
from translate_script import message_of


def translated(template, language, messages):
    marked = re.compile(re.escape(language.encode()) + rb'\("((?:[^"]|"")*)"\)')

    def replace(match):
        message = message_of(match.group(1))
        forms = messages.get(message)
        if not forms or not forms[0]:
            sys.exit('no %s translation of "%s": run po/update.sh, then translate it'
                     % (language, message.decode()))
        return rc_string(forms[0])
    return marked.sub(replace, template)


def main():
    template_path, output_path = sys.argv[1], sys.argv[2]
    with open(template_path, "rb") as source:
        script = source.read()
    for language, messages in sorted(read_catalogues(sys.argv[3:]).items()):
        script = translated(script, language, messages)
    with open(output_path, "wb") as output:
        output.write(script)


if __name__ == "__main__":
    main()
