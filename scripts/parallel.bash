# How many jobs the scripts' builds and test runs use: CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL when set, else the cores, at most 8. cmake --build
# and ctest read them, in a workflow preset too. Sourced.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
unset jobs
