#!/usr/bin/env bash
# Installs the Windows build tree into an empty folder, builds a front end
# against it by find_package with the mingw-w64 toolchain and with an
# MSVC-style one (clang-cl, lld-link), and runs each under Wine against the
# running kelvane.sys, through the installed DLL.
# usage: consumer_wine.sh BUILD-TREE WORK-FOLDER TOOLCHAIN-FILE
# (WINEPREFIX names the prefix where the service Kelvane runs)
set -euo pipefail
build=$1 work=$2 toolchain=$3
here=$(cd "$(dirname "$0")" && pwd)
install=$work/install
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$install" >"$work/install.log"

# The cross toolchain searches its own root alone: the package is named.
cmake -S "$here/consumer" -B "$work/build" --toolchain "$toolchain" \
  -Dkelvane_DIR="$install/lib/cmake/kelvane" >"$work/configure.log"
cmake --build "$work/build" >"$work/build.log"
cp "$install/bin/kelvane.dll" "$work/build/"
cmake -S "$here/consumer-msvc" -B "$work/msvc" --toolchain "$here/consumer-msvc/clang-cl-i686.cmake" \
  -Dkelvane_DIR="$install/lib/cmake/kelvane" >"$work/msvc-configure.log"
cmake --build "$work/msvc" >"$work/msvc-build.log" || { cat "$work/msvc-build.log"; exit 1; }
cp "$install/bin/kelvane.dll" "$work/msvc/"
# A service of its own state: the tests before may have stopped it.
wine sc stop Kelvane </dev/null >/dev/null 2>&1 || true
wine sc start Kelvane </dev/null >/dev/null 2>&1 || true
wine sc query Kelvane </dev/null | grep -q RUNNING || { echo "kelvane.sys is not running"; exit 1; }
wine "$work/build/consumer.exe" 'C:\Consumer' </dev/null | tr -d '\r' | grep -x 'consumer: ok'
# Its exit code names the step that failed.
status=0
wine "$work/msvc/consumer.exe" </dev/null || status=$?
[ $status -eq 0 ] || { echo "the MSVC-style consumer failed at step $status"; exit 1; }
echo "installed consumers: ok (mingw-w64, MSVC-style)"
