#!/usr/bin/env python3
"""Makes kelvane.msi from an installed Windows tree (cmake --install, or
CPack's staging) with wixl: four features, each installable alone by
ADDLOCAL: Runtime (kelvane.dll), Tools (kelvanectl.exe, kelvane-admin.exe
with a Start-menu shortcut named in the user's language), Driver (kelvane.sys as the kernel-driver
service Kelvane, started after the install) and SDK (header, import
libraries, .def, CMake package, documents, examples and bindings). Every
version is a major upgrade of the one before: the service is removed with
the old product and created again with the new one.
usage: make_msi.py TREE VERSION OUTPUT"""
import hashlib
import pathlib
import re
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

# One product across versions: what a major upgrade looks for. Never change.
UPGRADE_CODE = "6E1F3C2A-8B4D-4F5E-9A61-2C7D8E9F0A1B"
SERVICE_KERNEL_DRIVER = 1
# The file of kelvane.dll, which every feature needs.
RUNTIME_FILES = {"bin/kelvane.dll"}
TOOLS_FILES = {"bin/kelvanectl.exe", "bin/kelvane-admin.exe"}
DRIVER_FILE = "driver/kelvane.sys"
ADMIN_FILE = "bin/kelvane-admin.exe"
# kelvane-admin's resources, where the shortcut's strings are.
ADMIN_RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "tools/admin/resource.h"


def identifier(kind, text):
    """A Windows Installer identifier, the same for the same path."""
    return kind + hashlib.sha1(text.encode()).hexdigest()[:20]


def feature_of(path):
    if path in RUNTIME_FILES:
        return "Runtime"
    if path in TOOLS_FILES:
        return "Tools"
    return "SDK"


def file_component(path):
    """A component of one file, its key path; wixl reads the file from the
    tree, its working folder."""
    component = identifier("c", path)
    return (f'<Component Id="{component}" Guid="*">'
            f'<File Id="{identifier("f", path)}" Source={quoteattr(path)} KeyPath="yes"/>'
            '</Component>'), component


# The Start-menu folder with kelvane-admin's shortcut, removed with it; a
# registry value is the component's key path, as a shortcut cannot be.
SHORTCUT = f'''<Directory Id="ProgramMenuFolder"><Directory Id="ProgramMenuDir" Name="kelvane">
<Component Id="AdminShortcut" Guid="*">
<Shortcut Id="AdminShortcut" Name="kelvane administration" Target="[#{identifier("f", ADMIN_FILE)}]"
          WorkingDirectory="{identifier("d", "bin")}" Description="The kelvane lists, their entries and codes"/>
<RemoveFolder Id="RemoveProgramMenuDir" On="uninstall"/>
<RegistryValue Root="HKLM" Key="Software\\kelvane" Name="StartMenuShortcut" Type="integer" Value="1"
               KeyPath="yes"/>
</Component>
</Directory></Directory>'''


def directory_xml(tree, folder, components):
    """The folder's files and subfolders, relative to the tree."""
    parts = []
    for entry in sorted((tree / folder).iterdir() if folder else tree.iterdir()):
        path = entry.relative_to(tree).as_posix()
        if path == DRIVER_FILE or path == "SHA256SUMS":
            continue
        if entry.is_dir():
            inner = directory_xml(tree, path, components)
            if inner:
                parts.append(f'<Directory Id="{identifier("d", path)}" Name={quoteattr(entry.name)}>'
                             f'{inner}</Directory>')
        else:
            xml, component = file_component(path)
            components.setdefault(feature_of(path), []).append(component)
            parts.append(xml)
    return "".join(parts)


# Where the product went, kept in the registry and read back by the next
# install, upgrade or uninstall: INSTALLDIR given at the install holds for
# all of them.
INSTALLDIR_RECORD = '''<Component Id="InstallDirRecord" Guid="*">
<RegistryValue Root="HKLM" Key="Software\\kelvane" Name="InstallDir" Type="string" Value="[INSTALLDIR]"
               KeyPath="yes"/>
</Component>'''
INSTALLDIR_SEARCH = '''<Property Id="INSTALLDIR">
<RegistrySearch Id="InstallDirSearch" Root="HKLM" Key="Software\\kelvane" Name="InstallDir" Type="raw"/>
</Property>'''


def product_xml(tree, version):
    components = {}
    program_files = directory_xml(tree, "", components)
    runtime = components["Runtime"] + ["InstallDirRecord"]
    features = {
        "Runtime": ("The library", "kelvane.dll, which every front end loads", runtime),
        "Tools": ("The tools", "kelvanectl.exe and kelvane-admin.exe",
                  runtime + components["Tools"] + ["AdminShortcut"]),
        "Driver": ("The driver", "kelvane.sys, the kernel-driver service Kelvane", ["Driver"]),
        "SDK": ("The SDK", "header, import libraries, CMake package, documents, examples",
                runtime + components["SDK"]),
    }
    feature_xml = "".join(
        f'<Feature Id="{name}" Title="{title}" Description="{description}" Level="1">'
        + "".join(f'<ComponentRef Id="{c}"/>' for c in refs) + '</Feature>'
        for name, (title, description, refs) in features.items())
    driver = quoteattr(DRIVER_FILE)
    return f'''<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
<Product Id="*" Name="kelvane" Language="1033" Version="{version}"
         Manufacturer="The kelvane developers" UpgradeCode="{UPGRADE_CODE}">
<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
         Description="kelvane file-protection control library, tools and driver"/>
<MajorUpgrade DowngradeErrorMessage="A newer version of kelvane is already installed."/>
<Media Id="1" Cabinet="kelvane.cab" EmbedCab="yes"/>
{INSTALLDIR_SEARCH}
<Directory Id="TARGETDIR" Name="SourceDir">
<Directory Id="ProgramFilesFolder"><Directory Id="INSTALLDIR" Name="kelvane">{INSTALLDIR_RECORD}{program_files}</Directory></Directory>
<Directory Id="SystemFolder"><Directory Id="DriversFolder" Name="drivers">
<Component Id="Driver" Guid="*">
<File Id="KelvaneSys" Source={driver} KeyPath="yes"/>
<ServiceInstall Id="KelvaneService" Name="Kelvane" DisplayName="Kelvane" Type="ownProcess"
                Start="demand" ErrorControl="normal"
                Description="kelvane file-protection driver"/>
<ServiceControl Id="KelvaneControl" Name="Kelvane" Start="install" Stop="both" Remove="both" Wait="yes"/>
</Component>
</Directory></Directory>
{SHORTCUT}
</Directory>
{feature_xml}
</Product>
</Wix>
'''


def run(*command, **options):
    subprocess.run(command, check=True, **options)


def set_columns(msi, scratch, name, values):
    """Sets the columns of every row of the table: what wixl cannot write."""
    table = scratch / f"{name}.idt"
    text = subprocess.run(["msiinfo", "export", str(msi), name], check=True,
                          capture_output=True, text=True).stdout
    header, rest = text.split("\n", 3)[:3], text.split("\n", 3)[3]
    columns = header[0].split("\t")
    rows = []
    for line in rest.splitlines():
        if not line:
            continue
        fields = line.split("\t")
        for column, value in values.items():
            fields[columns.index(column)] = str(value)
        rows.append("\t".join(fields))
    table.write_text("\n".join(header + rows) + "\n", newline="\r\n")
    run("msibuild", str(msi), "-i", str(table))


def admin_string(name):
    """The number of one of kelvane-admin's strings."""
    return int(re.search(rf"^#define {name} (\d+)$", ADMIN_RESOURCES.read_text(), re.M).group(1))


def localised_shortcut(msi, scratch):
    """The shortcut's name and tip are also strings of kelvane-admin.exe,
    in each of its languages: Windows shows them in the user's (its Name
    and Description stay, in English, where it cannot)."""
    admin = f"[#{identifier('f', ADMIN_FILE)}]"
    set_columns(msi, scratch, "Shortcut", {
        "DisplayResourceDLL": admin, "DisplayResourceId": admin_string("IDS_SHORTCUT_NAME"),
        "DescriptionResourceDLL": admin,
        "DescriptionResourceId": admin_string("IDS_SHORTCUT_DESCRIPTION")})


def main():
    tree, version, output = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        source = scratch / "kelvane.wxs"
        source.write_text(product_xml(tree, version), encoding="utf-8")
        run("wixl", "-a", "x86", "-o", str(output.resolve()), str(source), cwd=tree)
        # wixl writes an own-process service: made a kernel driver's.
        set_columns(output, scratch, "ServiceInstall", {"ServiceType": SERVICE_KERNEL_DRIVER})
        localised_shortcut(output, scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
