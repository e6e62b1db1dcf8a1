#!/usr/bin/env python3
"""kelvane.lib is an import library in the form MSVC's linker reads: an
archive with a symbol table and one short import record (00 00 FF FF) per
export, for i386, of code, naming kelvane.dll and the caller's decorated
symbol _Name@N, whose name type has the loader look up the undecorated
Name. The names and their @N must be those of the decorated .def.

usage: check_msvc_import.py KELVANE.LIB DECORATED.DEF"""
import re
import struct
import sys

IMAGE_FILE_MACHINE_I386 = 0x14C
IMPORT_CODE = 0
IMPORT_NAME_UNDECORATE = 3


def members(data):
    if data[:8] != b"!<arch>\n":
        sys.exit("not an archive")
    at = 8
    while at < len(data):
        name = data[at:at + 16].decode("ascii").rstrip()
        size = int(data[at + 48:at + 58])
        yield name, data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)


def short_imports(archive):
    has_symbol_table = False
    for name, body in members(archive):
        if name == "/" and not has_symbol_table:
            has_symbol_table = True
            continue
        if body[:4] != b"\x00\x00\xff\xff":
            continue  # the import descriptor and thunk objects
        _, _, _, machine, _, _, _, kind = struct.unpack("<HHHHIIHH", body[:20])
        symbol, dll = body[20:].split(b"\0")[:2]
        yield machine, kind & 3, kind >> 2 & 7, symbol.decode(), dll.decode()
    if not has_symbol_table:
        sys.exit("no archive symbol table")


def main(library, definition):
    with open(definition) as lines:
        expected = {"_" + name for name in re.findall(r"^\s+(\w+@\d+)\s*$", lines.read(), re.M)}
    with open(library, "rb") as file:
        records = list(short_imports(file.read()))
    failures = []
    for machine, kind, name_type, symbol, dll in records:
        if machine != IMAGE_FILE_MACHINE_I386 or kind != IMPORT_CODE:
            failures.append(f"{symbol}: machine {machine:#x}, type {kind}")
        if name_type != IMPORT_NAME_UNDECORATE:
            failures.append(f"{symbol}: name type {name_type}, the loader would not look up the bare name")
        if dll != "kelvane.dll":
            failures.append(f"{symbol}: imported from {dll}")
    found = {record[3] for record in records}
    failures += [f"no record for {name}" for name in sorted(expected - found)]
    failures += [f"a record for {name}, which kelvane.def lacks" for name in sorted(found - expected)]
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{library}: {len(records)} short import records, i386, undecorated at load")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
