#!/usr/bin/env python3
"""check_wheel.py WHEEL BINDING TESTING [LIBRARY]: the wheel holds the
package kelvane and nothing else: the binding as its module and the test
kit's fixture as kelvane.testing (the same bytes), the py.typed marker,
and, for the win32 wheel, LIBRARY as kelvane/kelvane.dll; its tag says
which of the two it is."""
import sys
import zipfile


def main() -> int:
    wheel, binding, testing = sys.argv[1:4]
    library = sys.argv[4] if len(sys.argv) > 4 else None
    expected = {"kelvane/py.typed": b""}
    for name, source in (("kelvane/__init__.py", binding), ("kelvane/testing.py", testing)):
        with open(source, "rb") as file:
            expected[name] = file.read()
    if library:
        with open(library, "rb") as file:
            expected["kelvane/kelvane.dll"] = file.read()
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        info = [name for name in names if ".dist-info/" in name]
        package = {name: archive.read(name) for name in names if name not in info}
        tags = [line for line in archive.read(next(n for n in info if n.endswith("/WHEEL"))).decode().splitlines()
                if line.startswith(("Tag:", "Root-Is-Purelib:"))]
    failures = []
    if package != expected:
        failures.append(f"package files {sorted(package)}, expected {sorted(expected)} with their bytes")
    platform = "win32" if library else "any"
    if tags != ["Root-Is-Purelib: true", f"Tag: py3-none-{platform}"]:
        failures.append(f"tags {tags}, expected py3-none-{platform}")
    if not any(name.endswith("/LICENSE") for name in info):
        failures.append("no LICENSE in the wheel's metadata")
    for failure in failures:
        print(f"{wheel}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
