#!/usr/bin/env python3
"""A package holds what the install components hold, no more and no less:
the files named by the install manifests that cmake --install --component
wrote for each component (install_manifest_NAME.txt in the build folder,
each tree below STAGING/NAME).

- an archive (.zip, .tar.gz): every component's files below its top folder,
  and SHA256SUMS;
- a Debian package: every component's files below /usr;
- the MSI: each feature the files of its component below the install
  folder, and every feature but the driver also the library's; the Driver
  feature the driver, in the system's drivers folder.

usage: check_manifests.py BUILD STAGING PACKAGE..."""
import pathlib
import subprocess
import sys
import tarfile
import zipfile

from msi_tables import Layout, report, table


def manifests(build, staging):
    """{component: set of its files, /-separated, relative to its tree}."""
    found = {}
    for manifest in sorted(build.glob("install_manifest_*.txt")):
        name = manifest.stem.removeprefix("install_manifest_")
        found[name] = {pathlib.Path(line).relative_to(staging / name).as_posix()
                       for line in manifest.read_text().splitlines() if line}
    return found


def archive_files(package):
    if package.suffix == ".zip":
        with zipfile.ZipFile(package) as archive:
            names = [info.filename for info in archive.infolist() if not info.is_dir()]
    else:
        with tarfile.open(package) as archive:
            names = [member.name for member in archive.getmembers() if not member.isdir()]
    below_top = {name.split("/", 1)[1] for name in names}
    return below_top - {"SHA256SUMS"}


def deb_files(package):
    listing = subprocess.run(["dpkg-deb", "-c", str(package)], check=True, capture_output=True,
                             text=True).stdout
    paths = [line.split()[5] for line in listing.splitlines() if not line.startswith("d")]
    return {path.removeprefix("./usr/") for path in paths}


def msi_features(package):
    """{feature: set of its files, /-separated, below their root}."""
    layout = Layout(package)
    where = {component: path.replace("\\", "/") for component, _, path in layout.files()}
    features = {}
    for row in table(package, "FeatureComponents"):
        if row["Component_"] in where:
            features.setdefault(row["Feature_"], set()).add(where[row["Component_"]])
    return features


def compare(name, held, expected):
    if held == expected:
        return []
    return [f"{name} holds {sorted(held - expected)} beyond its components, "
            f"lacks {sorted(expected - held)}"]


def check(package, components):
    every = set().union(*components.values())
    if package.suffix == ".msi":
        features = msi_features(package)
        failures = []
        for name, files in components.items():
            if name == "Driver":
                expected = {f"drivers/{pathlib.PurePosixPath(path).name}" for path in files}
            else:
                expected = files | (components["Runtime"] if name != "Runtime" else set())
            failures += compare(f"{package.name}'s feature {name}", features.get(name, set()), expected)
        return failures + compare(f"{package.name}'s features", set(features), set(components))
    if package.suffix == ".deb":
        return compare(package.name, deb_files(package), every)
    return compare(package.name, archive_files(package), every)


def main():
    build, staging = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    components = manifests(build, staging)
    if not components:
        sys.exit(f"FAIL: no install manifests in {build}")
    failures = [failure for package in sys.argv[3:] for failure in check(pathlib.Path(package), components)]
    names = ", ".join(pathlib.Path(package).name for package in sys.argv[3:])
    return report(failures, f"{names}: the files of {', '.join(components)}")


if __name__ == "__main__":
    sys.exit(main())
