#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what it lacks, then
# builds and runs every test under each preset, the win32 one under Wine,
# prints the coverage, fuzzes each target for a bounded time, and checks
# the release builds and their packages.
#
#   bash scripts/test.sh [STAGE...]
#
# runs the stages named, in the order given, or all of them: linux,
# linux-asan, coverage (with its report), s390x, valgrind, fuzz, win32,
# release. Jobs: scripts/parallel.bash.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/parallel.bash

all_stages=(linux linux-asan coverage s390x valgrind fuzz win32 release)

# A stage's workflow preset: configure, build and test.
workflow() {
  local started=$SECONDS
  echo "=== $1"
  cmake --workflow --preset "$1"
  echo "=== $1: $((SECONDS - started)) s"
}

# The end-to-end suite under memcheck, the daemons it starts included, in
# parallel shards: its tests mostly wait out settle delays. Any error or
# leak in any process fails the stage. No gdb server: a test child that
# gives up root could not remove its pipes.
valgrind_e2e() {
  local started=$SECONDS shards=4 logs=build/valgrind status=0 pids=()
  echo "=== valgrind: the end-to-end suite under memcheck"
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target kelvane-e2e-tests
  mkdir -p "$logs" && rm -f "$logs"/*.log
  for ((shard = 0; shard < shards; shard++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      valgrind --quiet --vgdb=no --trace-children=yes --error-exitcode=1 --leak-check=full \
      build/linux/tests/e2e/kelvane-e2e-tests >"$logs/shard-$shard.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  if [ $status -ne 0 ] || grep -q '^==[0-9]*==' "$logs"/*.log; then
    cat "$logs"/*.log
    return 1
  fi
  grep -h 'PASSED' "$logs"/*.log
  echo "=== valgrind: $((SECONDS - started)) s"
}

# Lines and branches of the library and of the stand-in driver's model as
# every suite of the coverage preset ran them.
coverage_report() {
  # The data is searched for in build/coverage alone: the root holds the
  # Wine prefix, whose drive Z: leads to the whole file system.
  local gcovr=(gcovr --root . --object-directory build/coverage
               --exclude-unreachable-branches --exclude-throw-branches build/coverage)
  echo "=== coverage of src/ and driver/model/"
  "${gcovr[@]}" --filter src/ --filter driver/model/ --txt
  "${gcovr[@]}" --filter src/ --filter driver/model/ --branches --txt
  for area in src/ driver/model/; do
    echo "--- $area"
    # gcovr removes the file it is told to write: never a device such as /dev/null.
    "${gcovr[@]}" --filter "$area" --print-summary --output build/coverage/summary.txt
  done
}

stage() {
  case $1 in
    linux | linux-asan | fuzz) workflow "$1" ;;
    coverage)
      # Only this run's data counts.
      [ ! -d build/coverage ] || find build/coverage -name '*.gcda' -delete
      workflow coverage
      coverage_report
      ;;
    s390x)
      echo "=== s390x: the crypto tests on a big-endian host, under qemu"
      (cd tests/big-endian && cmake --workflow --preset s390x)
      ;;
    valgrind) valgrind_e2e ;;
    win32)
      echo "=== win32 (Wine)"
      bash scripts/test-wine.sh
      ;;
    release) bash scripts/test-release.sh ;;
  esac
}

stages=("$@")
[ $# -gt 0 ] || stages=("${all_stages[@]}")
for name in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $name "* ]] ||
    { echo "test.sh: no stage $name; the stages: ${all_stages[*]}" >&2; exit 64; }
done
bash scripts/install-deps.sh
for name in "${stages[@]}"; do
  stage "$name"
done
