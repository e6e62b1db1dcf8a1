"""Refuses a translation that reorders its values with a positional
directive (%2$s): the Windows build formats with mingw's vsnprintf, which
prints such a directive as it stands. A translation keeps the English
order of its directives instead (GLOSSARY.md)."""
import re
import sys

from catalogue import read_catalogues

POSITIONAL = re.compile(rb"%[0-9]+\$")


def main():
    refused = 0
    for language, messages in read_catalogues(sys.argv[1:]).items():
        for original, forms in sorted(messages.items()):
            if any(POSITIONAL.search(form) for form in forms):
                english = original.split(b"\0")[0].split(b"\x04")[-1].decode("utf-8")
                print(f"{language}: a positional directive (%N$) in the translation of "
                      f"{english!r}: keep the English order of its values", file=sys.stderr)
                refused += 1
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
