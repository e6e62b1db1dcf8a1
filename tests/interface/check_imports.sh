#!/usr/bin/env bash
# A Windows binary imports only DLLs that every Windows installation has:
# no GCC, C++ or thread runtime DLL travels with the product.
# usage: check_imports.sh OBJDUMP BINARY ALLOWED-DLL...
set -euo pipefail
objdump=$1 binary=$2
shift 2

status=0
imports=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "$binary: no import table found"; exit 1; }
for dll in $imports; do
  allowed=no
  for name in "$@"; do
    [ "${dll,,}" = "${name,,}" ] && allowed=yes
  done
  [ $allowed = yes ] || { echo "$binary imports $dll"; status=1; }
done
[ $status -eq 0 ] && echo "$binary imports only: $(echo $imports)"
exit $status
