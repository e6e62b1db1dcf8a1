#!/usr/bin/env python3
"""Makes kelvane.msi with wixl from kelvane.wxs and the install trees of the
four components (cmake --install --component NAME --prefix STAGING/NAME):
one feature per component, each installable alone by ADDLOCAL. Runtime,
Tools and SDK install their trees below INSTALLDIR; Driver, the reference
kernel driver, goes to the system's drivers folder as the service Kelvane and
is installed only when asked for. The ProductCode belongs to the version:
every build of a version has the same one, and each version is a major
upgrade of the one before.
usage: make_msi.py [--help-url URL] [--about-url URL] STAGING VERSION OUTPUT"""
import argparse
import hashlib
import os
import pathlib
import re
import subprocess
import tempfile
import uuid
from xml.sax.saxutils import quoteattr

HERE = pathlib.Path(__file__).resolve().parent
# One product across versions: what a major upgrade looks for. Never change.
UPGRADE_CODE = "6E1F3C2A-8B4D-4F5E-9A61-2C7D8E9F0A1B"
# The components whose trees go below INSTALLDIR, each a component group.
FOLDER_COMPONENTS = ("Runtime", "Tools", "SDK")
# What the template installs of the Driver component: nothing else may be in it.
DRIVER_FILES = ["driver/kelvane.sys"]
ADMIN_FILE = "bin/kelvane-admin.exe"
# kelvane-admin's resources, where the shortcut's strings are.
ADMIN_RESOURCES = HERE.parents[1] / "tools/admin/resource.h"
SERVICE_KERNEL_DRIVER = 1
# The list files the library writes in the system folder (src/lists).
EXPORT_FILES = ("ctrl.data", "pactrl.data", "notctrl.data")
REMOVE_ON_UNINSTALL = 2
# A custom action that shows its text as an error and ends the install.
CUSTOM_ACTION_ERROR = 19
DRIVER_REFUSED = ("kelvane.sys is a 32-bit kernel driver and does not load on 64-bit Windows. "
                  "Install without the Driver feature; the production driver comes in its own package.")


def product_code(version):
    """The ProductCode of a version: a name-based UUID in the UpgradeCode's
    namespace, so that anyone can work it out from the two."""
    return "{%s}" % str(uuid.uuid5(uuid.UUID(UPGRADE_CODE), version)).upper()


def identifier(kind, text):
    """A Windows Installer identifier, the same for the same path."""
    return kind + hashlib.sha1(text.encode()).hexdigest()[:20]


def variable(path):
    """The name by which kelvane.wxs knows a file or folder of the library
    or the tools: its path, each character but a letter or digit an
    underscore (bin/kelvane-admin.exe is bin_kelvane_admin_exe)."""
    return re.sub(r"[^A-Za-z0-9]", "_", path)


def file_variables(files):
    """The identifiers of Runtime's and Tools' files and folders, for the
    template to name: a shortcut, a registry value or a service can point
    at any of them."""
    defines = {}
    for path in files["Runtime"] + files["Tools"]:
        defines[variable(path)] = identifier("f", path)
        folder = path.rsplit("/", 1)[0]
        defines["Folder_" + variable(folder)] = identifier("d", folder)
    return defines


def component_files(staging):
    """{component: [path relative to its tree]}, sorted."""
    return {name: sorted(p.relative_to(staging / name).as_posix()
                         for p in (staging / name).rglob("*") if p.is_file())
            for name in FOLDER_COMPONENTS + ("Driver",)}


def folder_fragment(files):
    """The WiX fragment of the trees below INSTALLDIR: one folder tree for
    all of them, each file a component with the file as its key path, each
    in the group of the component it came from. wixl reads the files from
    the staging folder, its working folder."""
    tree = {}
    for name in FOLDER_COMPONENTS:
        for path in files[name]:
            *folders, _ = path.split("/")
            node = tree
            for depth in range(len(folders)):
                node = node.setdefault("/".join(folders[:depth + 1]), {})
            node.setdefault(None, []).append((name, path))

    def folder_xml(node):
        parts = []
        for name, path in node.get(None, []):
            source = quoteattr(f"{name}/{path}")
            parts.append(f'<Component Id="{identifier("c", path)}" Guid="*">'
                         f'<File Id="{identifier("f", path)}" Source={source} KeyPath="yes"/></Component>')
        for folder in sorted(key for key in node if key):
            parts.append(f'<Directory Id="{identifier("d", folder)}" Name={quoteattr(folder.rsplit("/", 1)[-1])}>'
                         f'{folder_xml(node[folder])}</Directory>')
        return "".join(parts)

    groups = "".join(f'<ComponentGroup Id="{name}">'
                     + "".join(f'<ComponentRef Id="{identifier("c", path)}"/>' for path in files[name])
                     + '</ComponentGroup>' for name in FOLDER_COMPONENTS)
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
            f'<DirectoryRef Id="INSTALLDIR">{folder_xml(tree)}</DirectoryRef>{groups}</Fragment></Wix>\n')


class Table:
    """One table of the MSI, as msiinfo exports it and msibuild imports it:
    what wixl cannot write is added or changed here."""

    def __init__(self, msi, name):
        self.msi, self.name = msi, name
        text = subprocess.run(["msiinfo", "export", str(msi), name], check=True,
                              capture_output=True, text=True).stdout.replace("\r", "")
        lines = text.split("\n")
        self.header, self.columns = lines[:3], lines[0].split("\t")
        self.rows = [dict(zip(self.columns, line.split("\t"))) for line in lines[3:] if line]

    def add(self, **row):
        self.rows.append({column: str(row.get(column, "")) for column in self.columns})

    def save(self, scratch):
        table = scratch / f"{self.name}.idt"
        lines = ["\t".join(row[column] for column in self.columns) for row in self.rows]
        table.write_text("\n".join(self.header + lines) + "\n", newline="\r\n")
        subprocess.run(["msibuild", str(self.msi), "-i", str(table)], check=True)


def admin_string(name):
    """The number of one of kelvane-admin's strings."""
    return int(re.search(rf"^#define {name} (\d+)$", ADMIN_RESOURCES.read_text(), re.M).group(1))


def finish(msi, scratch, links):
    """The rows wixl cannot write, and the links of Apps."""
    # wixl writes an own-process service: made a kernel driver's.
    services = Table(msi, "ServiceInstall")
    for row in services.rows:
        row["ServiceType"] = str(SERVICE_KERNEL_DRIVER)
    services.save(scratch)
    # The shortcut's name and tip are also strings of kelvane-admin.exe, in
    # each of its languages: Windows shows them in the user's (its Name and
    # Description stay, in English, where it cannot).
    admin = f"[#{identifier('f', ADMIN_FILE)}]"
    shortcuts = Table(msi, "Shortcut")
    for row in shortcuts.rows:
        row.update(DisplayResourceDLL=admin, DisplayResourceId=str(admin_string("IDS_SHORTCUT_NAME")),
                   DescriptionResourceDLL=admin,
                   DescriptionResourceId=str(admin_string("IDS_SHORTCUT_DESCRIPTION")))
    shortcuts.save(scratch)
    removed = Table(msi, "RemoveFile")
    for name in EXPORT_FILES:
        removed.add(FileKey=identifier("r", name), Component_="ExportFiles", FileName=name,
                    DirProperty="SystemFolder", InstallMode=REMOVE_ON_UNINSTALL)
    removed.save(scratch)
    # The driver asked for on 64-bit Windows: refused once the features are
    # chosen, before anything is installed.
    actions = Table(msi, "CustomAction")
    actions.add(Action="RefuseDriver", Type=CUSTOM_ACTION_ERROR, Target=DRIVER_REFUSED)
    actions.save(scratch)
    sequence = Table(msi, "InstallExecuteSequence")
    chosen = next(int(row["Sequence"]) for row in sequence.rows if row["Action"] == "CostFinalize")
    sequence.add(Action="RefuseDriver", Condition="VersionNT64 AND &Driver = 3", Sequence=chosen + 50)
    sequence.save(scratch)
    # INSTALLDIR given on the command line reaches the install's server side.
    properties = Table(msi, "Property")
    for row in properties.rows:
        if row["Property"] == "SecureCustomProperties":
            row["Value"] = ";".join(sorted(row["Value"].split(";") + ["INSTALLDIR"]))
    for name, url in links.items():
        properties.add(Property=name, Value=url)
    properties.save(scratch)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--help-url", help="Apps' support link (ARPHELPLINK)")
    parser.add_argument("--about-url", help="Apps' link to the product (ARPURLINFOABOUT)")
    parser.add_argument("staging", type=pathlib.Path)
    parser.add_argument("version")
    parser.add_argument("output", type=pathlib.Path)
    options = parser.parse_args()
    staging = options.staging.resolve()
    files = component_files(staging)
    if files["Driver"] != DRIVER_FILES:
        parser.error(f"the Driver component holds {files['Driver']}, the MSI installs {DRIVER_FILES}")
    if ADMIN_FILE not in files["Tools"]:
        parser.error(f"the Tools component has no {ADMIN_FILE} for the shortcut")
    defines = {"Version": options.version, "ProductCode": product_code(options.version),
               "UpgradeCode": UPGRADE_CODE, "DriverTree": "Driver",
               "Icon": os.path.relpath(HERE / "kelvane.ico", staging), **file_variables(files)}
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        fragment = scratch / "components.wxs"
        fragment.write_text(folder_fragment(files), encoding="utf-8")
        command = ["wixl", "-a", "x86", "-o", str(options.output.resolve())]
        for name, value in defines.items():
            command += ["-D", f"{name}={value}"]
        subprocess.run(command + [str(HERE / "kelvane.wxs"), str(fragment)], check=True, cwd=staging)
        links = {"ARPHELPLINK": options.help_url, "ARPURLINFOABOUT": options.about_url}
        finish(options.output, scratch, {name: url for name, url in links.items() if url})
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
