#!/usr/bin/env bash
# The export list, three ways: the names declared in the header, the names
# in kelvane.def, and the names the built library exports must be the same
# set of 13, undecorated.
# usage: check_exports.sh kelvane.h kelvane.def nm|objdump LIBRARY
set -euo pipefail
header=$1 def=$2 tool=$3 library=$4

from_header=$(grep -oE 'KELVANE_CALL +[A-Za-z]+\(' "$header" | sed -E 's/KELVANE_CALL +//; s/\($//' | sort)
from_def=$(sed -n '/^EXPORTS/,$p' "$def" | tail -n +2 | awk 'NF {print $1}' | sort)
case $tool in
  # The names without their symbol versions (Name@@KELVANE_1 on Linux).
  nm) from_library=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TW]$/ {sub(/@.*/, "", $3); print $3}' | sort) ;;
  *objdump) from_library=$("$tool" -p "$library" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -oE '[A-Za-z_@0-9]+$' | grep -v Table | sort) ;;
esac

status=0
for pair in "header:$from_header" "kelvane.def:$from_def" "library:$from_library"; do
  name=${pair%%:*} list=${pair#*:}
  count=$(printf '%s\n' "$list" | grep -c . || true)
  if [ "$count" -ne 13 ]; then
    echo "$name has $count exported names, not 13:"; printf '  %s\n' $list; status=1
  fi
done
[ "$from_header" = "$from_def" ] || { echo "kelvane.def differs from the header"; diff <(echo "$from_header") <(echo "$from_def") || true; status=1; }
[ "$from_header" = "$from_library" ] || { echo "the library's exports differ from the header"; diff <(echo "$from_header") <(echo "$from_library") || true; status=1; }
[ $status -eq 0 ] && echo "13 exports agree: header, kelvane.def, $library"
exit $status
