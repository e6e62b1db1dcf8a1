#!/usr/bin/env python3
"""check_nupkg.py PACKAGE VERSION FACADE [NATIVE]: the NuGet package holds
what it must: its manifest (id Kelvane, VERSION, the MIT licence, no
dependencies for netstandard2.0), the package relationship and content
types, the binding and the test kit's fixture for netstandard2.0, each
with the documentation of every public type, and, for the Windows
package, NATIVE as the win-x86 native asset (the same bytes); nothing
else. Every type they use is one that netstandard 2.0 has: FACADE is
Mono's netstandard.dll, whose type forwarders list them (ikdasm reads
both)."""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

NUSPEC = "{http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd}"
# The binding, and the test kit's fixture over it.
ASSEMBLIES = ("Kelvane", "Kelvane.Testing")


def disassembled(path: str) -> str:
    return subprocess.run(["ikdasm", path], check=True, capture_output=True, text=True).stdout


def main() -> int:
    package, version, facade = sys.argv[1:4]
    native = sys.argv[4] if len(sys.argv) > 4 else None
    failures = []
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        expected = {"_rels/.rels", "[Content_Types].xml", "Kelvane.nuspec"}
        expected |= {f"lib/netstandard2.0/{assembly}.{kind}" for assembly in ASSEMBLIES for kind in ("dll", "xml")}
        if native:
            expected.add("runtimes/win-x86/native/kelvane.dll")
            with open(native, "rb") as file:
                if archive.read("runtimes/win-x86/native/kelvane.dll") != file.read():
                    failures.append("the native kelvane.dll is not the one built")
        if names != expected:
            failures.append(f"entries {sorted(names)}, expected {sorted(expected)}")
        metadata = ElementTree.fromstring(archive.read("Kelvane.nuspec")).find(f"{NUSPEC}metadata")
        found = {field: metadata.findtext(f"{NUSPEC}{field}") for field in ("id", "version", "license")}
        if found != {"id": "Kelvane", "version": version, "license": "MIT"}:
            failures.append(f"manifest {found}")
        groups = metadata.findall(f"{NUSPEC}dependencies/{NUSPEC}group")
        if [(group.get("targetFramework"), len(group)) for group in groups] != [(".NETStandard2.0", 0)]:
            failures.append("the manifest does not say netstandard2.0 needs nothing")
        used = set()
        for name in ASSEMBLIES:
            documentation = archive.read(f"lib/netstandard2.0/{name}.xml").decode()
            documented = set(re.findall(r'<member name="T:([\w.]+)"', documentation))
            with tempfile.NamedTemporaryFile(suffix=".dll") as assembly:
                assembly.write(archive.read(f"lib/netstandard2.0/{name}.dll"))
                assembly.flush()
                code = disassembled(assembly.name)
            public = set(re.findall(r"^\.class public .*?(Kelvane\.[\w.]+)$", code, re.M))
            if not public or public != documented:
                failures.append(f"{name}: public types {sorted(public)}, documented {sorted(documented)}")
            used |= set(re.findall(r"\[mscorlib\]([\w.]+)", code))
    standard = set(re.findall(r"^\.class extern forwarder ([\w.]+)$", disassembled(facade), re.M))
    if not used or used - standard:
        failures.append(f"types that netstandard 2.0 lacks: {sorted(used - standard)}")
    for failure in failures:
        print(f"{package}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
