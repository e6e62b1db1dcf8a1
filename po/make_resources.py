#!/usr/bin/env python3
"""Makes the Windows form of the catalogue from the compiled ones.

    make_resources.py OUTPUT.rc OUTPUT.cpp LANGUAGE=CATALOGUE.mo...

OUTPUT.rc holds one STRINGTABLE per language, English (the messages as
written) and each LANGUAGE given (zh_CN): first the language's name, then
FORMS strings per message, its forms by the language's plural rule.
OUTPUT.cpp holds the messages in byte order, so that
tools/frontend/translation_win32.cpp finds form F of message N at
kFirstStringId + FORMS N + F, and each language's plural rule, taken from
its catalogue's Plural-Forms, as a function.
"""
import sys

from catalogue import ENGLISH, LANGUAGES, catalogue_paths, rc_string, read_header, read_mo
from plural_rule import ENGLISH_RULE, PluralRuleError, as_cpp, header_rule, parse

FIRST_STRING_ID = 0x4000
LANGUAGE_STRING_ID = FIRST_STRING_ID - 1
# The name of the English table, which has no catalogue.
ENGLISH_NAME = "en"


def string_table(language, name, keys, forms_of, forms):
    lines = [b"LANGUAGE " + language.encode(), b"STRINGTABLE", b"BEGIN",
             b"  %d, %s" % (LANGUAGE_STRING_ID, rc_string(name.encode()))]
    for index, key in enumerate(keys):
        texts = forms_of(key)
        for form in range(forms):
            text = texts[min(form, len(texts) - 1)]
            lines.append(b"  %d, %s" % (FIRST_STRING_ID + forms * index + form, rc_string(text)))
    lines.append(b"END")
    return b"\n".join(lines) + b"\n"


def c_string(text):
    return '"' + "".join(
        chr(b) if 0x20 <= b < 0x7F and b not in (0x22, 0x5C, 0x3F) else "\\%03o" % b
        for b in text) + '"'


def plural_rules(paths):
    """{name: (nplurals, C++ expression)}, English's first."""
    rules = {ENGLISH_NAME: ENGLISH_RULE}
    for language, path in sorted(paths.items()):
        rules[language] = header_rule(read_header(path))
    made = {}
    for name, (count, rule) in rules.items():
        try:
            made[name] = (count, as_cpp(parse(rule)))
        except PluralRuleError as error:
            sys.exit("make_resources.py: the plural rule of %s: %s" % (name, error))
    return made


def keys_source(keys, rules, forms):
    lines = ["// Made by po/make_resources.py from the catalogues: do not edit.",
             '#include "tools/frontend/translation_keys.h"', "",
             "namespace kelvane::frontend {", "namespace {", ""]
    for index, (name, (count, expression)) in enumerate(rules.items()):
        lines += ["// %s: nplurals=%d" % (name, count),
                  "unsigned long PluralForm%d([[maybe_unused]] unsigned long n) {" % index,
                  "  return %s;" % expression, "}", ""]
    lines += ["}  // namespace", "", "const char* const kMessageKeys[] = {"]
    lines += ["    %s," % c_string(key.split(b"\0")[0]) for key in keys]
    lines += ["};", "const size_t kMessageKeyCount = %d;" % len(keys),
              "const unsigned kFirstStringId = 0x%X;" % FIRST_STRING_ID,
              "const unsigned kLanguageStringId = 0x%X;" % LANGUAGE_STRING_ID,
              "const unsigned kFormsPerMessage = %d;" % forms, "",
              "const PluralRule kPluralRules[] = {"]
    lines += ['    {"%s", %d, PluralForm%d},' % (name, count, index)
              for index, (name, (count, _)) in enumerate(rules.items())]
    lines += ["};", "const size_t kPluralRuleCount = %d;" % len(rules), "",
              "}  // namespace kelvane::frontend", ""]
    return "\n".join(lines)


def main():
    rc_path, keys_path = sys.argv[1], sys.argv[2]
    paths = catalogue_paths(sys.argv[3:])
    catalogues = {language: read_mo(path) for language, path in paths.items()}
    keys = sorted(set().union(*[set(c) for c in catalogues.values()]), key=lambda k: k.split(b"\0")[0])
    rules = plural_rules(paths)
    forms = max(count for count, _ in rules.values())
    english = lambda k: k.split(b"\0")
    script = [b"// Made by po/make_resources.py from the catalogues: do not edit.",
              b"#pragma code_page(65001)", b"#include <windows.h>", b""]
    # English: the message, and its plural where it has one.
    script.append(string_table(ENGLISH, ENGLISH_NAME, keys, english, forms))
    for language, messages in sorted(catalogues.items()):
        script.append(string_table(LANGUAGES[language], language, keys,
                                   lambda k, m=messages: m.get(k) or english(k), forms))
    open(rc_path, "wb").write(b"\n".join(script))
    open(keys_path, "w").write(keys_source(keys, rules, forms))


if __name__ == "__main__":
    main()
