#!/usr/bin/env python3
"""A Chinese page breaks its lines after punctuation or at a space, never
between two Chinese characters: a browser shows such a break as a space in
the middle of a word.

    check_chinese_breaks.py PAGE.md...
"""
import re
import sys

IDEOGRAPH = re.compile(r"[\u3400-\u9fff]")


def bad_breaks(path):
    with open(path, encoding="utf-8") as page:
        lines = page.read().split("\n")
    fenced = indented = False
    for number, (line, following) in enumerate(zip(lines, lines[1:]), start=1):
        if line.startswith("```"):
            fenced = not fenced
        # An indented code block: four spaces after a blank line, on to the
        # next line that is neither indented nor blank.
        previous = lines[number - 2] if number > 1 else ""
        indented = line.startswith("    ") and (indented or not previous.strip()) or (
            indented and not line)
        if fenced or indented or not line or not following.strip():
            continue
        if IDEOGRAPH.fullmatch(line[-1]) and IDEOGRAPH.match(following.lstrip()):
            yield f"{path}:{number}: {line[-12:]}|{following.lstrip()[:12]}"


def main():
    broken = [found for path in sys.argv[1:] for found in bad_breaks(path)]
    for found in broken:
        print(f"a line broken between two Chinese characters: {found}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
