#!/usr/bin/env bash
# A package holds the files it must, a SHA256SUMS that covers every other
# file in it and that `sha256sum -c` accepts, and documents whose links
# lead to files in the package.
# usage: check_package.sh ARCHIVE PATH... (the paths inside the package's top folder)
set -euo pipefail
archive=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$archive")
top=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d)
[ "$(wc -l <<<"$top")" -eq 1 ] || { echo "FAIL: $archive has no single top folder"; exit 1; }
status=0
for path in "$@"; do
  [ -e "$top/$path" ] || { echo "FAIL: $archive lacks $path"; status=1; }
done
(cd "$top" && sha256sum --quiet -c SHA256SUMS) || { echo "FAIL: SHA256SUMS does not hold"; status=1; }
listed=$(cut -c67- "$top/SHA256SUMS" | sort)
present=$(cd "$top" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
[ "$listed" = "$present" ] || { echo "FAIL: SHA256SUMS does not list every file"; status=1; }
"$(dirname "$0")/check_links.py" "$top" || status=1
[ $status -eq 0 ] && echo "$(basename "$archive"): $(wc -l <<<"$present") files, SHA256SUMS holds"
exit $status
