#!/usr/bin/env python3
"""The MSI's Start-menu shortcut is named in the user's language: its row
takes its name and tip from kelvane-admin.exe's strings (the numbers of
tools/admin/resource.h), which the program holds in English, the same as
the row's own Name and Description, and in Chinese.

usage: check_msi_shortcut.py MSI ADMIN.EXE WINDRES"""
import pathlib
import re
import subprocess
import sys

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "tools/admin/resource.h"
# windres's names of the languages.
ENGLISH, CHINESE = "9, 1", "4, 2"


def shortcut_row(msi):
    text = subprocess.run(["msiinfo", "export", msi, "Shortcut"], check=True,
                          capture_output=True, text=True).stdout
    lines = text.replace("\r", "").split("\n")
    rows = [line for line in lines[3:] if line]
    if len(rows) != 1:
        sys.exit(f"FAIL: {len(rows)} shortcuts in the MSI, not one")
    return dict(zip(lines[0].split("\t"), rows[0].split("\t")))


def string_tables(program, windres):
    """{(language, number): text} of the program, as windres writes them back."""
    script = subprocess.run([windres, "-i", program, "-O", "rc"], check=True,
                            capture_output=True, text=True).stdout
    strings, language, in_table = {}, None, False
    for line in script.splitlines():
        if line.startswith("LANGUAGE "):
            language = line[len("LANGUAGE "):]
        elif line == "STRINGTABLE":
            in_table = True
        elif line == "END":
            in_table = False
        elif in_table:
            entry = re.match(r'\s*(\d+), L?"(.*)"$', line)
            if entry:
                text = re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m[1], 16)), entry[2])
                strings[(language, int(entry[1]))] = text
    return strings


def main():
    msi, program, windres = sys.argv[1:]
    numbers = dict(re.findall(r"^#define (IDS_SHORTCUT_\w+) (\d+)$", RESOURCES.read_text(), re.M))
    row = shortcut_row(msi)
    strings = string_tables(program, windres)
    for column, resource, name in (("Name", "Display", "IDS_SHORTCUT_NAME"),
                                   ("Description", "Description", "IDS_SHORTCUT_DESCRIPTION")):
        number = int(numbers[name])
        if row[resource + "ResourceDLL"] != row["Target"]:
            sys.exit(f"FAIL: the shortcut's {column} is not taken from its program")
        if row[resource + "ResourceId"] != str(number):
            sys.exit(f"FAIL: the shortcut's {column} is string {row[resource + 'ResourceId']}, "
                     f"not {name} ({number})")
        english, chinese = strings.get((ENGLISH, number)), strings.get((CHINESE, number))
        if english != row[column]:
            sys.exit(f"FAIL: {name} is {english!r}, the shortcut's {column} {row[column]!r}")
        if not chinese or chinese == english:
            sys.exit(f"FAIL: {name} has no Chinese form: {chinese!r}")
    print(f"the shortcut is {row['Name']!r}, in Chinese "
          f"{strings[(CHINESE, int(numbers['IDS_SHORTCUT_NAME']))]!r}")


if __name__ == "__main__":
    main()
