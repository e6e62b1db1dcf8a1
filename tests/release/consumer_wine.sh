#!/usr/bin/env bash
# Installs the Windows build tree into an empty folder, builds a front end
# against it by find_package with the SDK's own mingw-w64 toolchain file
# (which finds the SDK unaided), by pkg-config with the cross compiler
# alone, and by find_package with an MSVC-style toolchain (clang-cl,
# lld-link), and runs each under Wine against the running kelvane.sys,
# through the installed DLL.
# usage: consumer_wine.sh BUILD-TREE WORK-FOLDER
# (WINEPREFIX names the prefix where the service Kelvane runs)
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
install=$work/install
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$install" >"$work/install.log"

cmake -S "$here/consumer" -B "$work/build" --toolchain "$install/lib/cmake/kelvane/kelvane-mingw-i686.cmake" \
  >"$work/configure.log"
cmake --build "$work/build" >"$work/build.log"
cp "$install/bin/kelvane.dll" "$work/build/"
# pkg-config of the SDK alone, not of the build machine.
export PKG_CONFIG_LIBDIR=$install/lib/pkgconfig
mkdir "$work/pkg-config"
# shellcheck disable=SC2046 # the flags are words
i686-w64-mingw32-gcc -Wall -Wextra -Werror "$here/consumer/consumer.c" -o "$work/pkg-config/consumer.exe" \
  $(pkg-config --cflags --libs kelvane)
cp "$install/bin/kelvane.dll" "$work/pkg-config/"
cmake -S "$here/consumer-msvc" -B "$work/msvc" --toolchain "$here/consumer-msvc/clang-cl-i686.cmake" \
  -Dkelvane_DIR="$install/lib/cmake/kelvane" >"$work/msvc-configure.log"
cmake --build "$work/msvc" >"$work/msvc-build.log" || { cat "$work/msvc-build.log"; exit 1; }
cp "$install/bin/kelvane.dll" "$work/msvc/"
# A service of its own state: the tests before may have stopped it.
wine sc stop Kelvane </dev/null >/dev/null 2>&1 || true
wine sc start Kelvane </dev/null >/dev/null 2>&1 || true
wine sc query Kelvane </dev/null | grep -q RUNNING || { echo "kelvane.sys is not running"; exit 1; }
for consumer in build pkg-config; do
  wine "$work/$consumer/consumer.exe" "C:\\Consumer-$consumer" </dev/null | tr -d '\r' | grep -x 'consumer: ok'
done
# Its exit code names the step that failed.
status=0
wine "$work/msvc/consumer.exe" </dev/null || status=$?
[ $status -eq 0 ] || { echo "the MSVC-style consumer failed at step $status"; exit 1; }
echo "installed consumers: ok (mingw-w64 by find_package and pkg-config, MSVC-style)"
