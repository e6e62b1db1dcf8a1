#!/usr/bin/env python3
"""The Windows build's plural rules come from each catalogue's Plural-Forms:
po/plural_rule.py takes gettext's expressions and nothing else, and the
string tables and rules that po/make_resources.py makes choose the forms
of a language with three, as gettext would."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
from check_terms_test import PO  # noqa: E402
from plural_rule import PluralRuleError, as_cpp, header_rule, parse  # noqa: E402

TREE = PO.parent
# Polish: one, a few (2-4, 22-24 but not 12-14), many.
THREE_FORMS = ("n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2")
CATALOGUE = ('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
             '"Plural-Forms: nplurals=3; plural=%s;\\n"\n\n'
             'msgid "%%zu path"\nmsgid_plural "%%zu paths"\n'
             'msgstr[0] "%%zu one"\nmsgstr[1] "%%zu few"\nmsgstr[2] "%%zu many"\n\n'
             'msgid "Cancel"\nmsgstr "Stop"\n' % THREE_FORMS)
# A program that prints each rule's form for the counts it is given.
PRINT_FORMS = r'''
#include <cstdio>
#include <cstdlib>
#include "tools/frontend/translation_keys.h"
int main(int argc, char** argv) {
  using namespace kelvane::frontend;
  for (size_t r = 0; r < kPluralRuleCount; ++r) {
    std::printf("%s %lu", kPluralRules[r].language, kPluralRules[r].forms);
    for (int i = 1; i < argc; ++i) std::printf(" %lu", kPluralRules[r].form(std::strtoul(argv[i], nullptr, 10)));
    std::printf("\n");
  }
}
'''


class Rules(unittest.TestCase):
    def test_the_header_gives_the_count_and_the_expression(self):
        cases = [
            (b"Plural-Forms: nplurals=1; plural=0;\n", (1, "0")),
            (b"Content-Type: x\nPlural-Forms: nplurals=2; plural=(n != 1);\n", (2, "(n != 1)")),
            (b"Content-Type: x\n", (2, "n != 1")),  # none: English's
        ]
        for header, rule in cases:
            with self.subTest(header=header):
                self.assertEqual(header_rule(header), rule)

    def test_every_operation_is_parenthesised(self):
        self.assertEqual(as_cpp(parse("n%10==1 && n%100!=11 ? 0 : 1")),
                         "((((n % 10UL) == 1UL) && ((n % 100UL) != 11UL)) ? 0UL : 1UL)")
        self.assertEqual(as_cpp(parse("!(n>1)")), "(!(n > 1UL))")

    def test_what_is_not_a_plural_expression_is_refused(self):
        for expression in ["n; abort()", "exit(0)", "n ==", "(n", "n n", "", "n = 1", "0x10",
                           "n ? 1", "m != 1", "n != 1 /* */"]:
            with self.subTest(expression=expression), self.assertRaises(PluralRuleError):
                parse(expression)


@unittest.skipUnless(shutil.which("msgfmt") and shutil.which("c++"), "needs msgfmt and c++")
class Resources(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = pathlib.Path(work.name)
        (self.work / "three.po").write_text(CATALOGUE, encoding="utf-8")
        subprocess.run(["msgfmt", "-o", str(self.work / "three.mo"), str(self.work / "three.po")],
                       check=True)
        subprocess.run([sys.executable, str(PO / "make_resources.py"), str(self.work / "out.rc"),
                        str(self.work / "keys.cpp"), f"zh_CN={self.work / 'three.mo'}"],
                       check=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))

    def test_each_message_has_as_many_strings_as_the_most_forms(self):
        script = (self.work / "out.rc").read_text(encoding="utf-8")
        english, chinese = script.split("STRINGTABLE")[1:]
        # "%zu path" is message 0, "Cancel" message 1: three strings each.
        for table, forms in [(english, ["%zu path", "%zu paths", "%zu paths", "Cancel"]),
                             (chinese, ["%zu one", "%zu few", "%zu many", "Stop"])]:
            strings = re.findall(r'^  (\d+), "(.*)"$', table, re.M)
            self.assertEqual(int(strings[0][0]), 0x3FFF)  # the language's name first
            numbered = {int(number): text for number, text in strings[1:]}
            for index, text in zip([0x4000, 0x4001, 0x4002, 0x4003], forms):
                self.assertEqual(numbered[index], text)

    def test_the_rules_choose_the_forms_the_catalogue_says(self):
        program = self.work / "forms"
        (self.work / "forms.cpp").write_text(PRINT_FORMS)
        subprocess.run(["c++", "-std=c++17", "-Wall", "-Wextra", "-Werror", f"-I{TREE}", "-o",
                        str(program), str(self.work / "forms.cpp"), str(self.work / "keys.cpp")],
                       check=True)
        counts = ["0", "1", "2", "4", "5", "12", "22", "25", "112", "122"]
        printed = subprocess.run([str(program), *counts], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        self.assertEqual(printed, ["en 2 1 0 1 1 1 1 1 1 1 1",
                                   "zh_CN 3 2 0 1 1 2 2 1 2 2 1"])


if __name__ == "__main__":
    unittest.main()
