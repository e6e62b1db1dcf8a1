"""The MSI's tables as msiinfo exports them, and what it installs where:
the release checks' one reading of a package made by make_msi.py."""
import subprocess

HKLM = "2"
# The folders a path of the MSI is below.
ROOTS = ("INSTALLDIR", "SystemFolder")


def table(msi, name):
    """The rows of a table, each a {column: value}."""
    text = subprocess.run(["msiinfo", "export", str(msi), name], check=True, capture_output=True,
                          text=True).stdout.replace("\r", "")
    lines = text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def long_name(name):
    return name.split("|")[-1]


class Layout:
    """Where the MSI's folders, files and components are."""

    def __init__(self, msi):
        self.msi = msi
        self.folders = {row["Directory"]: row for row in table(msi, "Directory")}
        self.components = {row["Component"]: row["Directory_"] for row in table(msi, "Component")}

    def where(self, folder):
        """(root or None, the path below it, \\-separated) of a folder."""
        if folder in ROOTS:
            return folder, ""
        row = self.folders[folder]
        if not row["Directory_Parent"]:
            return None, ""
        root, parent = self.where(row["Directory_Parent"])
        name = long_name(row["DefaultDir"])
        return root, f"{parent}\\{name}" if parent else name

    def file_path(self, folder, name):
        root, path = self.where(folder)
        return root, f"{path}\\{long_name(name)}".lstrip("\\")

    def files(self):
        """[(component, root, path)] of every file the MSI installs."""
        return [(row["Component_"], *self.file_path(self.components[row["Component_"]], row["FileName"]))
                for row in table(self.msi, "File")]


def report(failures, passed):
    """Prints each failure, or what passed: the exit status of a check."""
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(passed)
    return 1 if failures else 0
