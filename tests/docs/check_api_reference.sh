#!/usr/bin/env bash
# The API reference documents every export the header declares: each name
# stands in a signature of its own, `type Name(arguments)`.
# usage: check_api_reference.sh kelvane.h api.md
set -euo pipefail
header=$1 reference=$2

status=0
for name in $(grep -oE 'KELVANE_CALL +[A-Za-z]+\(' "$header" | sed -E 's/KELVANE_CALL +//; s/\($//'); do
  grep -qE '`(const )?[a-z]+\*? '"$name"'\([^`]*\)`' "$reference" || {
    echo "$reference has no signature of $name"; status=1
  }
done
[ $status -eq 0 ] && echo "$reference documents every export of $header"
exit $status
