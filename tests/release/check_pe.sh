#!/usr/bin/env bash
# Hardened Windows images: the loader may place each anywhere (DYNAMIC_BASE)
# and runs none of its data (NX_COMPAT), and each declares that it
# registers no SEH handler (NO_SEH), which holds when no instruction
# touches the handler chain at %fs:0.
# usage: check_pe.sh OBJDUMP BINARY...
set -euo pipefail
objdump=$1
shift
status=0
for binary in "$@"; do
  flags=$("$objdump" -p "$binary" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
  for flag in DYNAMIC_BASE NX_COMPAT NO_SEH; do
    grep -qw "$flag" <<<"$flags" || { echo "FAIL: $binary lacks $flag"; status=1; }
  done
  if "$objdump" -d "$binary" | grep -q '%fs:0x0\b'; then
    echo "FAIL: $binary touches the SEH chain at %fs:0:"
    "$objdump" -d "$binary" | grep '%fs:0x0\b' | head -5
    status=1
  fi
done
[ $status -eq 0 ] && echo "DYNAMIC_BASE, NX_COMPAT, NO_SEH: $*"
exit $status
