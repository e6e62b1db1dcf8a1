# scripts/test.sh: its stages by name, their workflow presets, and the jobs
# the scripts take.
bats_require_minimum_version 1.5.0

@test "a stage that is none is refused before anything runs, with the stages" {
  run -64 bash "$SCRIPTS/test.sh" linux nope
  [ "$output" = "test.sh: no stage nope; the stages: linux linux-asan coverage s390x valgrind fuzz win32 release" ]
}

@test "every preset stage is a workflow preset" {
  run -0 cmake --list-presets=workflow
  for stage in linux linux-asan coverage s390x valgrind fuzz win32 release-win32 release-linux; do
    grep -q "^  \"$stage\"" <<<"$output"
  done
}

@test "the jobs are CMAKE_BUILD_PARALLEL_LEVEL's and CTEST_PARALLEL_LEVEL's when set" {
  run -0 env CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=5 \
    bash -c 'source "$SCRIPTS/parallel.bash"; echo "$CMAKE_BUILD_PARALLEL_LEVEL $CTEST_PARALLEL_LEVEL"'
  [ "$output" = "3 5" ]
  # Eight test jobs a build job, sixteen at most.
  local build tests
  for build in 1 2 3 6 8; do
    tests=$((8 * build))
    [ "$tests" -le 16 ] || tests=16
    run -0 env -u CTEST_PARALLEL_LEVEL CMAKE_BUILD_PARALLEL_LEVEL=$build \
      bash -c 'source "$SCRIPTS/parallel.bash"; echo "$CMAKE_BUILD_PARALLEL_LEVEL $CTEST_PARALLEL_LEVEL"'
    [ "$output" = "$build $tests" ]
  done
  local cores
  cores=$(nproc)
  [ "$cores" -le 8 ] || cores=8
  tests=$((8 * cores))
  [ "$tests" -le 16 ] || tests=16
  run -0 env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL \
    bash -c 'source "$SCRIPTS/parallel.bash"; echo "$CMAKE_BUILD_PARALLEL_LEVEL $CTEST_PARALLEL_LEVEL"'
  [ "$output" = "$cores $tests" ]
}
