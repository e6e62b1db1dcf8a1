#!/usr/bin/env python3
"""Every relative link in the Markdown files under a folder leads to a file
or folder that is there: the documentation reads whole where it was put.
usage: check_links.py FOLDER"""
import pathlib
import re
import sys

LINK = re.compile(r"\]\(([^)\s]+)\)")


def broken_links(folder):
    for document in sorted(folder.rglob("*.md")):
        for target in LINK.findall(document.read_text(encoding="utf-8")):
            if re.match(r"^(#|[a-z]+:)", target):
                continue
            path = target.split("#", 1)[0]
            if not (document.parent / path).exists():
                yield f"{document.relative_to(folder)}: {target}"


def main():
    folder = pathlib.Path(sys.argv[1])
    broken = list(broken_links(folder))
    for link in broken:
        print(f"FAIL: a broken link in {link}")
    documents = len(list(folder.rglob("*.md")))
    if not broken:
        print(f"the links of {documents} documents lead where they say")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
