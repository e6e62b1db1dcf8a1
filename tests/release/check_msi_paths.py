#!/usr/bin/env python3
"""Every Windows path of kelvane's that a page names is one the MSI makes:
a file or folder below the install folder (bin\\kelvanectl.exe,
C:\\Program Files\\kelvane\\bin\\..., ... (x86)\\...), the driver or a list
file in the system folder (System32 or SysWOW64), a registry key and value
it writes. Read from the MSI's Directory, Component, File, RemoveFile and
Registry tables (msiinfo).

usage: check_msi_paths.py MSI PAGE..."""
import pathlib
import re
import sys

from msi_tables import HKLM, Layout, report, table

# Where a page's path starts, and which of the MSI's folders that is.
INSTALL_FOLDERS = r"C:\\Program Files(?: \(x86\))?\\kelvane\\"
SYSTEM_FOLDERS = r"%SystemRoot%\\(?:System32|SysWOW64)\\?"
REGISTRY_KEYS = r"HKLM:?\\Software\\(?:WOW6432Node\\)?"
ROOTS = {"INSTALLDIR": INSTALL_FOLDERS, "SystemFolder": SYSTEM_FOLDERS}
# The end of a path in a page: a space, a quote or a backtick, or a
# character that ends a sentence.
REST = r"[^\s`'\"]*"
# A path relative to the install folder, as the feature table writes it.
RELATIVE = re.compile(r"`((?:bin|lib|include|share)\\[^`]*)`")


def installed(msi):
    """{root: set of lower-case paths below it, folders and files}, and the
    registry: {lower-case key: set of lower-case value names} of HKLM."""
    layout = Layout(msi)
    paths = {root: {""} for root in ROOTS}
    for folder in layout.folders:
        root, path = layout.where(folder)
        if root:
            paths[root].add(path.lower())
    files = [root_path for _, *root_path in layout.files()]
    files += [layout.file_path(row["DirProperty"], row["FileName"])
              for row in table(msi, "RemoveFile") if row["FileName"]]
    for root, path in files:
        if root:
            paths[root].add(path.lower())
    registry = {}
    for row in table(msi, "Registry"):
        if row["Root"] == HKLM:
            registry.setdefault(row["Key"].lower(), set()).add(row["Name"].lower())
    return paths, registry


def named(text):
    """(kind, root or key, path) of each of kelvane's Windows paths in a page."""
    for root, pattern in ROOTS.items():
        for match in re.finditer(f"({pattern})({REST})", text, re.I):
            yield "file", root, match.group(2).split('\\"')[0].rstrip(".,;:)\\")
    for match in RELATIVE.finditer(text):
        yield "file", "INSTALLDIR", match.group(1).rstrip("\\")
    for match in re.finditer(f"{REGISTRY_KEYS}(kelvane)", text, re.I):
        yield "key", "software\\kelvane", match.group(0)


def main():
    msi, pages = sys.argv[1], sys.argv[2:]
    paths, registry = installed(msi)
    if "installdir" not in registry.get("software\\kelvane", set()):
        sys.exit("FAIL: the MSI writes no InstallDir value under HKLM\\Software\\kelvane")
    failures = []
    for page in pages:
        for kind, where, path in named(pathlib.Path(page).read_text()):
            if kind == "key" and where not in registry:
                failures.append(f"{page}: {path}: the MSI writes no such key")
            if kind == "file" and path.lower() not in paths[where]:
                failures.append(f"{page}: {path} (in {where}): the MSI installs no such file or folder")
    return report(failures, f"the Windows paths of {len(pages)} pages are the MSI's")


if __name__ == "__main__":
    sys.exit(main())
