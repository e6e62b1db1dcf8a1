#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what it lacks, then
# builds and runs every test under each preset, the win32 one under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

for preset in linux linux-asan; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== s390x: the crypto tests on a big-endian host, under qemu"
cmake -S tests/big-endian -B build/s390x --toolchain "$PWD/cmake/s390x.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/s390x -j "$jobs"
ctest --test-dir build/s390x -j "$jobs" --output-on-failure

echo "=== win32 (Wine)"
bash scripts/test-wine.sh
