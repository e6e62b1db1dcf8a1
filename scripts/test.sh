#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what it lacks, then
# runs each stage's workflow preset: every test under each preset, the
# end-to-end suite under memcheck, the crypto on s390x, the coverage and
# its report, each fuzz target for a bounded time, the win32 build under
# Wine, and the release builds and their packages.
#
#   bash scripts/test.sh [STAGE...]
#
# runs the stages named, in the order given, or all of them in two lanes
# side by side: linux, linux-asan, coverage (with its report), s390x,
# valgrind, fuzz, win32, release. Jobs: scripts/parallel.bash.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/parallel.bash

all_stages=(linux linux-asan coverage s390x valgrind fuzz win32 release)

# kelvane-admin's tests open windows: without a display, a run gets one of
# its own, a virtual screen that ends with it.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1024x768x24" "$@"
  fi
}

# A stage: its workflow preset, which configures, builds and tests (the
# tests set up what they need as fixtures: a daemon, a Wine prefix, the
# kernel service, the packages). The release stage is two, one a release
# build, each from a clean folder.
stage() {
  local started=$SECONDS
  echo "=== $1"
  case $1 in
    win32) with_display cmake --workflow --preset win32 ;;
    release)
      rm -rf build/win32-release build/linux-release build/reproducible
      cmake --workflow --preset release-win32
      cmake --workflow --preset release-linux
      ;;
    *) cmake --workflow --preset "$1" ;;
  esac
  echo "=== $1: $((SECONDS - started)) s"
}

# Stages one after another, each line of their output marked with its
# stage's name.
lane() {
  local name
  for name in "$@"; do
    stage "$name" 2>&1 | sed -u "s/^/[$name] /"
  done
}

for name in "$@"; do
  [[ " ${all_stages[*]} " == *" $name "* ]] ||
    { echo "test.sh: no stage $name; the stages: ${all_stages[*]}" >&2; exit 64; }
done
bash scripts/install-deps.sh
if [ $# -gt 0 ]; then
  lane "$@"
  exit
fi
# Every stage, in two lanes side by side: while the tests of one wait on
# settle delays and timeouts, the other builds. Each lane stops at its
# first failure; the run fails when either does.
lane linux valgrind linux-asan coverage &
first=$!
lane s390x fuzz win32 release &
second=$!
status=0
wait $first || status=1
wait $second || status=1
exit $status
