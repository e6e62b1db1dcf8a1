#!/usr/bin/env bash
# The release builds: win32-release twice, in different folders from
# different checkouts, giving the same bytes; the binaries stripped, with
# their debug information linked beside them, hardened, with their
# imports; the ZIP and the Linux archive with what they must hold.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/parallel.bash
# A key for these builds alone, never a deployed driver's.
key=0123456789abcdeffedcba9876543210
checks=tests/release
started=$SECONDS
elapsed() { echo "--- $1: $((SECONDS - started)) s"; }

echo "=== win32-release"
rm -rf build/win32-release build/reproducible
cmake --preset win32-release -DKELVANE_TRANSPORT_KEY=$key >/dev/null
cmake --build --preset win32-release
elapsed build

# The second build: the same sources checked out elsewhere, built in a
# folder of another depth, only the binaries that ship.
mkdir -p build/reproducible/sources
git ls-files -z | tar --null -T - -cf - | tar -xf - -C build/reproducible/sources
cmake --preset win32-release -S build/reproducible/sources -B build/reproducible/build/again \
  -DKELVANE_TRANSPORT_KEY=$key >/dev/null
cmake --build build/reproducible/build/again \
  --target kelvane kelvanectl kelvane-admin kelvane_sys >/dev/null
for binary in kelvane.dll kelvanectl.exe kelvane-admin.exe kelvane.sys; do
  cmp build/win32-release/$binary build/reproducible/build/again/$binary
done
echo "kelvane.dll, kelvanectl.exe, kelvane-admin.exe and kelvane.sys are byte-identical in both builds"
elapsed "second build"

cd build/win32-release
objdump=i686-w64-mingw32-objdump
shipped=(kelvane.dll kelvanectl.exe kelvane-admin.exe kelvane.sys)
"../../$checks/check_stripped.py" $objdump i686-w64-mingw32-objcopy "${shipped[@]}"
"../../$checks/check_pe.sh" $objdump "${shipped[@]}"
../../tests/interface/check_imports.sh $objdump kelvane.dll KERNEL32.dll msvcrt.dll
"../../$checks/check_msvc_import.py" kelvane.lib kelvane-msvc.def
cpack -G ZIP >/dev/null
"../../$checks/check_package.sh" "$PWD"/kelvane-*-win32.zip bin/kelvane.dll bin/kelvanectl.exe \
  bin/kelvane-admin.exe driver/kelvane.sys include/kelvane.h lib/kelvane.def lib/kelvane.dll.a lib/kelvane.lib \
  lib/cmake/kelvane/kelvane-config.cmake share/doc/kelvane/kelvanectl.md share/doc/kelvane/gui.md \
  share/doc/kelvane/images/kelvane-admin-objects.png
cd ../..
elapsed "win32 checks"

echo "=== linux-release"
rm -rf build/linux-release
cmake --preset linux-release -DKELVANE_TRANSPORT_KEY=$key >/dev/null
cmake --build --preset linux-release
cd build/linux-release
"../../$checks/check_stripped.py" objdump objcopy "$(readlink -f src/libkelvane.so)" tools/kelvanectl/kelvanectl driver/kelvaned
cpack -G TGZ >/dev/null
"../../$checks/check_package.sh" "$PWD"/kelvane-*-linux-*.tar.gz lib/libkelvane.so lib/libkelvane.so.1 \
  include/kelvane.h bin/kelvanectl bin/kelvaned lib/cmake/kelvane/kelvane-config.cmake \
  lib/pkgconfig/kelvane.pc share/doc/kelvane/kelvanectl.md
cd ../..
elapsed "linux-release"
