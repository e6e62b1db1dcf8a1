#!/usr/bin/env python3
"""A release binary is stripped: no debug sections, and a .gnu_debuglink
section naming FILE.debug beside it with that file's CRC-32, which holds
the debug information.

usage: check_stripped.py OBJDUMP OBJCOPY BINARY..."""
import os
import re
import subprocess
import sys
import tempfile
import zlib


def sections(objdump, path):
    listing = subprocess.run([objdump, "-h", path], check=True, capture_output=True, text=True).stdout
    return set(re.findall(r"^\s*\d+\s+(\S+)", listing, re.M))


def debuglink(objcopy, path):
    with tempfile.TemporaryDirectory() as scratch:
        dumped = os.path.join(scratch, "link")
        subprocess.run([objcopy, "--dump-section", ".gnu_debuglink=" + dumped, path, os.path.join(scratch, "copy")],
                       check=True, capture_output=True)
        with open(dumped, "rb") as file:
            data = file.read()
    name = data[:data.index(b"\0")].decode()
    return name, int.from_bytes(data[-4:], "little")


def check(objdump, objcopy, binary):
    failures = []
    found = sections(objdump, binary)
    failures += [f"{binary} keeps {name}" for name in sorted(found) if name.startswith(".debug")]
    if ".gnu_debuglink" not in found:
        return failures + [f"{binary} has no .gnu_debuglink"]
    name, crc = debuglink(objcopy, binary)
    debug_file = binary + ".debug"
    if name != os.path.basename(debug_file):
        return failures + [f"{binary} links to {name}"]
    with open(debug_file, "rb") as file:
        if zlib.crc32(file.read()) != crc:
            failures.append(f"{debug_file} does not have the CRC {binary} holds")
    if ".debug_info" not in sections(objdump, debug_file):
        failures.append(f"{debug_file} holds no .debug_info")
    return failures


def main(objdump, objcopy, binaries):
    failures = [failure for binary in binaries for failure in check(objdump, objcopy, binary)]
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("stripped, debug information linked beside:", " ".join(binaries))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
