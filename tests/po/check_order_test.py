#!/usr/bin/env python3
"""po/check_order.py: a translation that reorders its values with %N$ is
refused by name, in a singular or a plural form; one in the English order
passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
from check_terms_test import PO, catalogue  # noqa: E402

IN_ORDER = [
    'msgid "cannot read %s: %s"\nmsgstr "无法读取 %s：%s"\n\n',
    'msgid "%zu path"\nmsgid_plural "%zu paths"\nmsgstr[0] "%zu 个路径"\nmsgstr[1] "%zu 个路径"\n\n',
]


class Order(unittest.TestCase):
    def check(self, entries):
        with tempfile.TemporaryDirectory() as work:
            work = pathlib.Path(work)
            (work / "xx.po").write_text(catalogue(entries), encoding="utf-8")
            subprocess.run(["msgfmt", "-o", str(work / "xx.mo"), str(work / "xx.po")], check=True)
            return subprocess.run([sys.executable, str(PO / "check_order.py"),
                                   f"xx={work / 'xx.mo'}"], capture_output=True, text=True)

    def test_the_english_order_passes(self):
        result = self.check(IN_ORDER)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_positional_directive_is_refused_by_name(self):
        cases = [
            ('msgid "cannot read %s: %s"\nmsgstr "%2$s：无法读取 %1$s"\n\n', "cannot read %s: %s"),
            ('msgid "%zu path"\nmsgid_plural "%zu paths"\n'
             'msgstr[0] "%zu 个路径"\nmsgstr[1] "%1$zu 个路径"\n\n', "%zu path"),
        ]
        for planted, english in cases:
            with self.subTest(english=english):
                others = [entry for entry in IN_ORDER if english not in entry]
                result = self.check(others + [planted])
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"xx: a positional directive (%N$) in the translation of "
                              f"{english!r}", result.stderr)


if __name__ == "__main__":
    unittest.main()
