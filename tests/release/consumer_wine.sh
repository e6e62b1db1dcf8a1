#!/usr/bin/env bash
# Installs the Windows build tree into an empty folder, builds a front end
# against it with the mingw-w64 toolchain by find_package, and runs it
# under Wine against the running kelvane.sys, through the installed DLL.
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
# A service of its own state: the tests before may have stopped it.
wine sc stop Kelvane </dev/null >/dev/null 2>&1 || true
wine sc start Kelvane </dev/null >/dev/null 2>&1 || true
wine sc query Kelvane </dev/null | grep -q RUNNING || { echo "kelvane.sys is not running"; exit 1; }
wine "$work/build/consumer.exe" 'C:\Consumer' </dev/null | tr -d '\r'
