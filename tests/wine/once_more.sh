#!/usr/bin/env bash
# The emulator of the win32 test programs: runs one under Wine, and once
# more when Wine killed it as it exited after GoogleTest had said
# "[  PASSED  ]".
#
# Wine 8.0 (i386) kills a process that exits while one of its threads is
# still starting: the starting thread's signal handler faults, and the
# process dies of SIGSEGV instead of exiting with its status. GoogleTest
# starts a thread when the first test in a process runs (it watches for the
# end of the test's thread), so a quick test process ends during that start
# now and then: 5 in 2400 runs of one quick test, eight at a time, measured;
# on two cores with sixteen at a time, one test died so twice in a row.
# tests/wine/exit_crash/reproduce.sh shows it without GoogleTest or our
# code. That death, and nothing else, is run again, three times at most.
#
# CTest lists a program's tests before the fixtures run: that listing runs
# in a prefix of its own, which the build makes once (wine-listing-prefix),
# as booting a prefix takes longer than a listing may.
set -uo pipefail
# GoogleTest's listing, before any test runs: in the prefix of its own that
# the build made (the tests' own is made afresh by a fixture, later).
if [ -n "${WINEPREFIX:-}" ] && [[ " $* " == *" --gtest_list_tests "* ]]; then
  export WINEPREFIX=$WINEPREFIX-listing
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2 3 4; do
  wine "$@" | tee "$output"
  status=${PIPESTATUS[0]}
  # 128 + SIGSEGV, after the line that ends a passing run.
  if [ "$status" -ne 139 ] || [ "$attempt" -eq 4 ] || ! grep -q '^\[  PASSED  \]' "$output"; then
    exit "$status"
  fi
  echo "--- Wine's crash at exit, after the tests had passed: once more"
done
