#!/usr/bin/env python3
"""Makes the Windows form of the catalogue from the compiled ones.

    make_resources.py OUTPUT.rc OUTPUT.cpp LANGUAGE=CATALOGUE.mo...

OUTPUT.rc holds one STRINGTABLE per language, English (the messages as
written) and each LANGUAGE given (zh_CN); OUTPUT.cpp the messages in
byte order, so that tools/frontend/translation_win32.cpp finds the
string of message N at kFirstStringId + 2 N (and its plural at + 1).
"""
import sys

from catalogue import ENGLISH, LANGUAGES, rc_string, read_catalogues

FIRST_STRING_ID = 0x4000


def string_table(language, keys, forms_of):
    lines = [b"LANGUAGE " + language.encode(), b"STRINGTABLE", b"BEGIN"]
    for index, key in enumerate(keys):
        forms = forms_of(key)
        for form in range(2):
            text = forms[min(form, len(forms) - 1)]
            lines.append(b"  %d, %s" % (FIRST_STRING_ID + 2 * index + form, rc_string(text)))
    lines.append(b"END")
    return b"\n".join(lines) + b"\n"


def c_string(text):
    return '"' + "".join(
        chr(b) if 0x20 <= b < 0x7F and b not in (0x22, 0x5C, 0x3F) else "\\%03o" % b
        for b in text) + '"'


def main():
    rc_path, keys_path = sys.argv[1], sys.argv[2]
    catalogues = read_catalogues(sys.argv[3:])
    keys = sorted(set().union(*[set(c) for c in catalogues.values()]), key=lambda k: k.split(b"\0")[0])
    script = [b"// Made by po/make_resources.py from the catalogues: do not edit.",
              b"#pragma code_page(65001)", b"#include <windows.h>", b""]
    # English: the message, and its plural where it has one.
    script.append(string_table(ENGLISH, keys, lambda k: k.split(b"\0")))
    for language, messages in sorted(catalogues.items()):
        english = lambda k: k.split(b"\0")
        script.append(string_table(LANGUAGES[language], keys,
                                   lambda k, m=messages: m.get(k) or english(k)))
    open(rc_path, "wb").write(b"\n".join(script))

    lines = ["// Made by po/make_resources.py from the catalogues: do not edit.",
             '#include "tools/frontend/translation_keys.h"', "",
             "namespace kelvane::frontend {", "",
             "const char* const kMessageKeys[] = {"]
    lines += ["    %s," % c_string(key.split(b"\0")[0]) for key in keys]
    lines += ["};", "const size_t kMessageKeyCount = %d;" % len(keys),
              "const unsigned kFirstStringId = 0x%X;" % FIRST_STRING_ID, "",
              "}  // namespace kelvane::frontend", ""]
    open(keys_path, "w").write("\n".join(lines))


if __name__ == "__main__":
    main()
