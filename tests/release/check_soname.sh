#!/usr/bin/env bash
# The library as Linux ships a versioned one: libkelvane.so.X.Y.Z with the
# SONAME libkelvane.so.X, which a program records and the loader looks for,
# beside the links libkelvane.so.X (for the loader) and libkelvane.so (for
# the linker, and for the front ends that load it by that name).
# usage: check_soname.sh LIBRARY VERSION
set -euo pipefail
library=$1 version=$2
directory=$(dirname "$library")
major=${version%%.*}
status=0
fail() { echo "FAIL: $*"; status=1; }

[ "$(basename "$library")" = "libkelvane.so.$version" ] || fail "the library is $(basename "$library")"
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libkelvane.so.$major" ] || fail "SONAME is '$soname', not libkelvane.so.$major"
for link in "libkelvane.so.$major:libkelvane.so.$version" "libkelvane.so:libkelvane.so.$major"; do
  name=${link%%:*} target=${link#*:}
  [ "$(readlink "$directory/$name")" = "$target" ] || fail "$name does not link to $target"
done
[ $status -eq 0 ] && echo "libkelvane.so.$version, SONAME $soname, with its links"
exit $status
