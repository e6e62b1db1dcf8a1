#!/usr/bin/env python3
"""Writes a resource script once per language, its texts translated.

    translate_script.py TEMPLATE.rc OUTPUT.rc LANGUAGE=CATALOGUE.mo...

TEMPLATE.rc holds menus and dialogs whose texts are marked N_("...") as
messages of the catalogue. OUTPUT.rc holds them in English, the texts as
written, and again in each LANGUAGE given, the texts as its catalogue
translates them (English where it has none), each copy after its own
LANGUAGE statement: Windows then loads the one of the user's UI language.
"""
import os
import re
import sys

from catalogue import ENGLISH, LANGUAGES, rc_string, read_catalogues

MARKED = re.compile(rb'N_\("((?:[^"]|"")*)"\)')
ESCAPES = {b"\\\\": b"\\", b"\\n": b"\n", b"\\t": b"\t", b'""': b'"'}


def message_of(literal):
    """The message a marked literal stands for, as xgettext took it."""
    return re.sub(rb'\\\\|\\n|\\t|""', lambda m: ESCAPES[m.group(0)], literal)


def translated(template, messages):
    def replace(match):
        message = message_of(match.group(1))
        forms = messages.get(message)
        return rc_string(forms[0] if forms else message)
    return MARKED.sub(replace, template)


def main():
    template_path, output_path = sys.argv[1], sys.argv[2]
    catalogues = read_catalogues(sys.argv[3:])
    with open(template_path, "rb") as source:
        template = source.read()
    script = [b"// Made by po/translate_script.py from %s: do not edit."
              % os.path.basename(template_path).encode(), b"#pragma code_page(65001)",
              # The names of the LANGUAGE statements.
              b"#include <windows.h>", b""]
    script += [b"LANGUAGE " + ENGLISH.encode(), translated(template, {})]
    for language, messages in sorted(catalogues.items()):
        script += [b"LANGUAGE " + LANGUAGES[language].encode(), translated(template, messages)]
    with open(output_path, "wb") as output:
        output.write(b"\n".join(script))


if __name__ == "__main__":
    main()
