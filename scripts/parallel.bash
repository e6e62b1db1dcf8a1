# How many jobs the scripts' builds and test runs use: CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL when set, else one build job a core, at most 8,
# and eight test jobs a build job, at most 16: most tests wait (the settle
# delay, a daemon's timeout) far longer than they compute. On two cores the
# linux stage's tests, sixteen at a time, keep the cores a quarter busy and
# take a third of the time they take four at a time. cmake --build and
# ctest read them, in a workflow preset too. Sourced.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
jobs=$((8 * CMAKE_BUILD_PARALLEL_LEVEL))
[ "$jobs" -le 16 ] || jobs=16
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}
unset jobs
