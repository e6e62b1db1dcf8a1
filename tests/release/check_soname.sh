#!/usr/bin/env bash
# The library as Linux ships a versioned one: libkelvane.so.X.Y.Z with the
# SONAME libkelvane.so.X, which a program records and the loader looks for,
# beside the links libkelvane.so.X (for the loader) and libkelvane.so (for
# the linker); each export carries the symbol version KELVANE_X.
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
unversioned=$(nm -D --defined-only "$library" | awk -v node="KELVANE_$major" \
  '$2 ~ /^[TW]$/ && $3 !~ ("@@" node "$") {print $3}')
[ -z "$unversioned" ] || fail "exports without the version KELVANE_$major: $unversioned"
nm -D --defined-only "$library" | grep -q "@@KELVANE_$major\$" || fail "no export carries KELVANE_$major"
[ $status -eq 0 ] && echo "libkelvane.so.$version, SONAME $soname, with its links, exports at KELVANE_$major"
exit $status
