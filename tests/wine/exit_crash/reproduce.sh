#!/usr/bin/env bash
# Wine's crash at exit without GoogleTest or any of our code: builds
# exit_while_threads_start.c and runs it RUNS times (default 200) in a
# fresh prefix, then says how many runs died of SIGSEGV. Wine 8.0 on this
# machine kind: about one run in twenty (9 of 200 measured).
# usage: reproduce.sh [RUNS]
set -euo pipefail
runs=${1:-200}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEARCH=win32 WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

i686-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -o "$work/exit.exe" "$here/exit_while_threads_start.c"
wineboot --init >/dev/null 2>&1 </dev/null
# One server for every run, as the test stage has it.
wineserver -p >/dev/null 2>&1 </dev/null &

crashed=0 other=0
# The shell's own note of each death goes nowhere: the count says it.
for _ in $(seq "$runs"); do
  status=0
  wine "$work/exit.exe" </dev/null >/dev/null 2>&1 || status=$?
  case $status in
    0) ;;
    139) crashed=$((crashed + 1)) ;;
    *) other=$((other + 1)) ;;
  esac
done 2>/dev/null
echo "$crashed of $runs runs died of SIGSEGV at exit; $other ended otherwise"
