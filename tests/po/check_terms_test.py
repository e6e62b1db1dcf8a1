#!/usr/bin/env python3
"""po/check_terms.py: which terms a message names, and a run over a small
glossary and catalogue that a planted inconsistency fails."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

PO = pathlib.Path(__file__).resolve().parents[2] / "po"
sys.path.insert(0, str(PO))
sys.dont_write_bytecode = True  # nothing written into the source tree
import check_terms  # noqa: E402

GLOSSARY = """\
| English                  | 中文     | Checked | Source |
|--------------------------|----------|---------|--------|
| authorization code       | 授权码   | yes     |        |
| code (short)             | 授权码   | yes     |        |
| exit code                | 退出码   | yes     |        |
| dry run                  | 试运行   | yes     |        |
| entry (of a list)        | 条目     | yes     |        |
| path                     | 路径     |         |        |

- `code` in “its keys are path and code”: the policy file's keys.
"""


def catalogue(entries):
    header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n' \
             '"Plural-Forms: nplurals=2; plural=n != 1;\\n"\n\n'
    return header + "".join(entries)


CONSISTENT = [
    'msgid "the code of %s"\nmsgstr "%s 的授权码"\n\n',
    'msgid "its keys are path and code"\nmsgstr "其键为 path 和 code"\n\n',
    'msgid "%zu entry"\nmsgid_plural "%zu entries"\nmsgstr[0] "%zu 个条目"\nmsgstr[1] "%zu 个条目"\n\n',
]


class TermsNamed(unittest.TestCase):
    def test_cases(self):
        terms, _ = check_terms.glossary_of(GLOSSARY, "GLOSSARY.md")
        patterns = [(english, check_terms.pattern_of(english)) for english, _ in terms]
        cases = [
            ("Type the authorization code", {"authorization code"}),
            ("the codes differ", {"code"}),
            ("Results, with their exit codes", {"exit code"}),  # the longer term holds
            ("the entries of a list", {"entry"}),
            ("a dry run sends nothing", {"dry run"}),
            ("with --dry-run, or --code-stdin", set()),  # options
            ("write LABEL=CODE", set()),  # placeholders
            ("the authorization\ncode", {"authorization code"}),  # across a line
            ("&Change code...", {"code"}),
            ("Dry &run", {"dry run"}),  # through a menu's accelerator
            ("the path ctrl.code", set()),  # file names; path is not checked
            ("a codec", set()),  # whole words only
        ]
        for english, named in cases:
            with self.subTest(english=english):
                self.assertEqual(check_terms.terms_named(english, patterns), named)


class Run(unittest.TestCase):
    def check(self, entries, glossary=GLOSSARY):
        with tempfile.TemporaryDirectory() as work:
            work = pathlib.Path(work)
            (work / "GLOSSARY.md").write_text(glossary, encoding="utf-8")
            (work / "xx.po").write_text(catalogue(entries), encoding="utf-8")
            subprocess.run(["msgfmt", "-o", str(work / "xx.mo"), str(work / "xx.po")], check=True)
            return subprocess.run([sys.executable, str(PO / "check_terms.py"),
                                   str(work / "GLOSSARY.md"), f"xx={work / 'xx.mo'}"],
                                  capture_output=True, text=True)

    def test_a_consistent_catalogue_passes(self):
        result = self.check(CONSISTENT)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_term_missing_from_any_form_fails(self):
        planted = CONSISTENT[:2] + [
            'msgid "%zu entry"\nmsgid_plural "%zu entries"\n'
            'msgstr[0] "%zu 个条目"\nmsgstr[1] "%zu 项"\n\n']
        result = self.check(planted)
        self.assertEqual(result.returncode, 1)
        self.assertIn("“%zu entry” names “entry”, but its translation lacks 条目", result.stderr)

    def test_an_exception_no_message_needs_fails(self):
        result = self.check(CONSISTENT[:1] + CONSISTENT[2:])
        self.assertEqual(result.returncode, 1)
        self.assertIn("the exception for “code” in “its keys are path and code” matches no message",
                      result.stderr)

    def test_a_checked_row_of_two_terms_is_refused(self):
        glossary = GLOSSARY.replace("| path                     | 路径     |         |",
                                    "| path                     | 路径 / 目录 | yes  |")
        result = self.check(CONSISTENT, glossary)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("a checked row names one term in each language", result.stderr)


if __name__ == "__main__":
    unittest.main()
