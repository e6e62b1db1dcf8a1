#!/usr/bin/env python3
"""make_nupkg.py OUTPUT NUSPEC NAME=FILE...: the NuGet package OUTPUT, the
Open Packaging Conventions zip that nuget pack makes: NUSPEC at the top,
the package relationship to it, the content types, and each FILE under
its NAME. The entries are in a fixed order with a fixed time, so the same
inputs give the same bytes."""
import os
import sys
import zipfile

TIME = (1980, 1, 1, 0, 0, 0)
RELATIONSHIPS = """<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/{manifest}" Id="manifest" />
</Relationships>
"""
CONTENT_TYPES = """<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="nuspec" ContentType="application/octet" />
{defaults}</Types>
"""


def main() -> int:
    output, nuspec, *pairs = sys.argv[1:]
    manifest = os.path.basename(nuspec)
    files = dict(pair.split("=", 1) for pair in pairs)
    extensions = sorted({os.path.splitext(name)[1][1:] for name in files} - {"rels", "nuspec", ""})
    defaults = "".join(
        f'  <Default Extension="{extension}" ContentType="application/octet" />\n' for extension in extensions)
    entries = [
        ("_rels/.rels", RELATIONSHIPS.format(manifest=manifest).encode()),
        (manifest, open(nuspec, "rb").read()),
    ]
    entries += [(name, open(files[name], "rb").read()) for name in sorted(files)]
    entries.append(("[Content_Types].xml", CONTENT_TYPES.format(defaults=defaults).encode()))
    with zipfile.ZipFile(output + ".part", "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in entries:
            info = zipfile.ZipInfo(name, TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            package.writestr(info, data)
    os.replace(output + ".part", output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
