#!/usr/bin/env python3
"""kelvane from Python: puts one path under control, lists the controlled
objects and releases the path again, under one authorization code: asked
without echo on a terminal, otherwise the first line of standard input
(never the command line).

    python3 protect.py PATH < code.txt
"""
import getpass
import sys
from typing import Dict, NoReturn

import kelvane

ADD_MEANINGS: Dict[int, str] = {
    kelvane.ObjectAdd.ADDED: "added",
    kelvane.ObjectAdd.REFUSED: "the driver refused",
    kelvane.ObjectAdd.EXISTS: "under control already",
}
DELETE_MEANINGS: Dict[int, str] = {
    kelvane.ObjectDelete.REMOVED: "removed",
    kelvane.ObjectDelete.REFUSED: "the driver refused: wrong code, or not under control",
}
NOTHING_DONE = "nothing done: no driver, no challenge, or an answer not known"
USAGE_ERROR = 64


def usage_error(message: str) -> NoReturn:
    print(message, file=sys.stderr)
    sys.exit(USAGE_ERROR)


def read_code() -> bytes:
    """The code in the library's code page, so that it matches the same code
    given to any other front end."""
    if sys.stdin.isatty():
        code = getpass.getpass("Authorization code: ")
    else:
        line = sys.stdin.readline()
        if not line:
            usage_error("protect.py: no authorization code on standard input")
        code = line.rstrip("\r\n")
    try:
        return code.encode(kelvane.CODE_PAGE)
    except UnicodeEncodeError:
        usage_error(f"protect.py: the code holds a character that {kelvane.CODE_PAGE} cannot hold")


def main() -> int:
    if len(sys.argv) != 2:
        usage_error("usage: protect.py PATH < code.txt")
    # The path as given, converted into the library's code page.
    path = sys.argv[1]
    library = kelvane.load()
    code = read_code()

    # Each command that reaches the driver takes a second: its settle delay.
    added = library.OnAddDirectory(code, path)
    print(f"add {path}: {added}, {ADD_MEANINGS.get(added, NOTHING_DONE)}")
    entries = kelvane.read_list(library, library.AddGetFileList)
    if entries is None:
        print("no list: the driver does not answer")
    else:
        print(f"controlled objects: {len(entries)}")
        for entry in entries:
            try:
                print("  " + kelvane.decode(entry))
            except UnicodeDecodeError:
                print("  " + repr(entry) + " (not text in the code page)")
    removed = library.OnDelete(code, path)
    print(f"remove {path}: {removed}, {DELETE_MEANINGS.get(removed, NOTHING_DONE)}")
    return 0 if added == kelvane.ObjectAdd.ADDED and removed == kelvane.ObjectDelete.REMOVED else 1


if __name__ == "__main__":
    sys.exit(main())
