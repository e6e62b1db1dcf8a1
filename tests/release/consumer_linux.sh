#!/usr/bin/env bash
# Installs a Linux build tree into an empty folder, starts the installed
# kelvaned, and builds and runs a front end against the installed library:
# by find_package, and by pkg-config with the compiler alone. The installed
# kelvanectl finds the installed library too.
# usage: consumer_linux.sh BUILD-TREE WORK-FOLDER
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
install=$work/install
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$install" >"$work/install.log"

export KELVANE_ROOT=$work/root
# shellcheck source=SCRIPTDIR/../../scripts/kelvaned.bash
source "$here/../../scripts/kelvaned.bash"
trap '[ -z "${KELVANED_PID:-}" ] || kill "$KELVANED_PID" 2>/dev/null' EXIT
start_kelvaned "$install/bin/kelvaned" "$KELVANE_ROOT" "$work/kelvaned.log"

cmake -S "$here/consumer" -B "$work/find-package" -DCMAKE_PREFIX_PATH="$install" >"$work/configure.log"
cmake --build "$work/find-package" >"$work/build.log"
"$work/find-package/consumer" /consumer/by-find-package

export PKG_CONFIG_PATH=$install/lib/pkgconfig
version=$(pkg-config --modversion kelvane)
[ -e "$install/lib/libkelvane.so.$version" ] || { echo "kelvane.pc says version $version"; exit 1; }
# shellcheck disable=SC2046 # the flags are words
cc -Wall -Wextra -Werror "$here/consumer/consumer.c" -o "$work/pkg-config-consumer" \
  $(pkg-config --cflags --libs kelvane) -Wl,-rpath,"$(pkg-config --variable=libdir kelvane)"
"$work/pkg-config-consumer" /consumer/by-pkg-config

# Both record the library by its SONAME and each call at its symbol
# version, and the installed tool finds it.
for program in "$work/find-package/consumer" "$work/pkg-config-consumer"; do
  readelf -d "$program" | grep -q 'Shared library: \[libkelvane.so.1\]' ||
    { echo "$program does not need libkelvane.so.1"; exit 1; }
  unversioned=$(nm -D --undefined-only "$program" | awk '$2 ~ /^(On|AddGet|Get|Free)/ && $2 !~ /@KELVANE_1$/')
  [ -z "$unversioned" ] || { echo "$program calls unversioned: $unversioned"; exit 1; }
done
"$install/bin/kelvanectl" --version | grep -qxF "Library: $install/bin/../lib/libkelvane.so.1, version $version" ||
  { echo "the installed kelvanectl does not find the installed library"; exit 1; }
# A runtime-only install has no development link: the tool still runs.
rm "$install/lib/libkelvane.so"
"$install/bin/kelvanectl" status >"$work/runtime-only.log" ||
  { cat "$work/runtime-only.log"; echo "the installed kelvanectl needs libkelvane.so"; exit 1; }
echo "find_package and pkg-config consumers ran against the installed tree"
