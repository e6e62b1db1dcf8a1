#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what it lacks, then
# builds and runs every test under each preset, the win32 one under Wine,
# prints the coverage, fuzzes each target for a bounded time, and checks
# the release builds and their packages.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

# Builds a preset and runs its tests.
run_preset() {
  local started=$SECONDS
  echo "=== $1"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  [ "$1" != coverage ] || find build/coverage -name '*.gcda' -delete
  ctest --preset "$1" -j "$jobs"
  echo "=== $1: $((SECONDS - started)) s"
}

for preset in linux linux-asan coverage; do
  run_preset "$preset"
done

echo "=== s390x: the crypto tests on a big-endian host, under qemu"
cmake -S tests/big-endian -B build/s390x --toolchain "$PWD/cmake/s390x.cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/s390x -j "$jobs"
ctest --test-dir build/s390x -j "$jobs" --output-on-failure

# The end-to-end suite under memcheck, the daemons it starts included, in
# parallel shards: its tests mostly wait out settle delays. Any error or
# leak in any process fails the stage. No gdb server: a test child that
# gives up root could not remove its pipes.
valgrind_e2e() {
  local started=$SECONDS shards=4 logs=build/valgrind status=0 pids=()
  echo "=== valgrind: the end-to-end suite under memcheck"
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
valgrind_e2e

# Lines and branches of the library and of the stand-in driver's model as
# every suite of the coverage preset ran them; the fake platform is the
# tests' own and left out.
coverage_report() {
  # The data is searched for in build/coverage alone: the root holds the
  # Wine prefix, whose drive Z: leads to the whole file system.
  local gcovr=(gcovr --root . --object-directory build/coverage --exclude 'src/platform/fake/'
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
coverage_report

run_preset fuzz

echo "=== win32 (Wine)"
bash scripts/test-wine.sh

bash scripts/test-release.sh
