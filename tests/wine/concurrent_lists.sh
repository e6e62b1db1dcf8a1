#!/usr/bin/env bash
# kelvanectl.exe listing from six processes at once, round after round,
# while a reader reads notctrl.data from the host side: every run succeeds,
# every read finds the file whole, and no temporary file is left behind.
# usage: concurrent_lists.sh KELVANECTL.EXE (WINEPREFIX names the prefix)
set -euo pipefail
tool=$1
system32=$WINEPREFIX/drive_c/windows/system32
work=$(mktemp -d)
trap 'touch "$work/stop"; wait; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/service.bash"
restart_service

# Long entries, so that each write of the file takes a while.
: >"$work/expected"
paths=()
for n in 1 2 3 4 5 6; do
  path="C:\\exempt$n\\$(printf 'x%.0s' $(seq 200))"
  paths+=("$path")
  printf '%s\r\n' "$path" >>"$work/expected"
done
wine "$tool" exempt add "${paths[@]}" </dev/null >/dev/null 2>&1 || fail "exempt add"
wine "$tool" exempt list </dev/null >/dev/null 2>&1 || fail "the first exempt list"
cmp -s "$work/expected" "$system32/notctrl.data" || fail "notctrl.data is not the list"

# The reader: counts the reads that did not give the whole file.
(
  reads=0 partial=0
  until [ -e "$work/stop" ]; do
    reads=$((reads + 1))
    cmp -s "$work/expected" "$system32/notctrl.data" || partial=$((partial + 1))
  done
  echo "$partial $reads" >"$work/reads"
) &
reader=$!

runs=0
for round in $(seq 10); do
  pids=()
  for n in 1 2 3 4 5 6; do
    wine "$tool" exempt list </dev/null >/dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    runs=$((runs + 1))
    wait "$pid" || fail "an exempt list of round $round exited $?"
  done
done
touch "$work/stop"
wait "$reader"
read -r partial reads <"$work/reads"
[ "$partial" -eq 0 ] || fail "$partial of $reads reads found notctrl.data partial or missing"
leftovers=$(cd "$system32" && ls notctrl.tmp* 2>/dev/null || true)
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

wine "$tool" exempt remove "${paths[@]}" </dev/null >/dev/null 2>&1 || fail "exempt remove"
[ $failures -eq 0 ] && echo "kelvanectl.exe: $runs runs at once, $reads reads, all whole"
exit $((failures != 0))
