#!/usr/bin/env bash
# The release builds: win32-release twice, in different folders from
# different checkouts, giving the same bytes; the binaries stripped, with
# their debug information linked beside them, hardened, with their
# imports; the ZIP, the Linux archive and the Debian package with what they
# must hold, and the debug archives beside them; the MSI installed,
# upgraded and removed under Wine; every Windows file signed when asked.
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

# The second build: the same sources checked out elsewhere, built in its
# preset's folder there, of another depth, only the binaries that ship.
again=build/reproducible/sources/build/win32-release
mkdir -p build/reproducible/sources
git ls-files -z | tar --null -T - -cf - | tar -xf - -C build/reproducible/sources
cmake --preset win32-release -S build/reproducible/sources -DKELVANE_TRANSPORT_KEY=$key >/dev/null
cmake --build $again --target kelvane kelvanectl kelvane-admin kelvane_sys >/dev/null
for binary in kelvane.dll kelvanectl.exe kelvane-admin.exe kelvane.sys; do
  cmp build/win32-release/$binary $again/$binary
done
echo "kelvane.dll, kelvanectl.exe, kelvane-admin.exe and kelvane.sys are byte-identical in both builds"
elapsed "second build"
# Compared unsigned, as two signatures differ: then the second checkout
# built and signed as docs/windows.md does it.
"$checks/check_signatures.sh" "$PWD/build/reproducible/sources" build/win32-release/kelvane.dll $key
elapsed "signatures"

# What both packages document: the manuals and READMEs in each language,
# CHANGELOG, LICENSE, the examples and the ready bindings.
documents=()
for file in api.md kelvanectl.md windows.md README.md zh-CN/api.md zh-CN/kelvanectl.md \
    zh-CN/windows.md README.zh-CN.md CHANGELOG.md LICENSE examples/c/protect.c \
    examples/csharp/Kelvane.cs examples/python/kelvane.py; do
  documents+=("share/doc/kelvane/$file")
done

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
  lib/cmake/kelvane/kelvane-config.cmake "${documents[@]}" share/doc/kelvane/gui.md \
  share/doc/kelvane/images/kelvane-admin-objects.png
"../../$checks/check_package.sh" "$PWD"/kelvane-*-win32-debug.zip \
  kelvane.dll.debug kelvanectl.exe.debug kelvane-admin.exe.debug kelvane.sys.debug
# The win32 wheel and the NuGet package carry the DLL that ships.
../../tests/packages/check_wheel.py packaging/python/dist/kelvane-*-py3-none-win32.whl \
  ../../examples/python/kelvane.py ../../testkit/python/testing.py kelvane.dll
../../tests/packages/check_nupkg.py packaging/nuget/Kelvane.*.nupkg "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)" \
  /usr/lib/mono/4.7.1-api/Facades/netstandard.dll kelvane.dll
# Each package holds its install components (the MSI's staging, made by
# cpack), and the MSI installs as documented.
"../../$checks/check_manifests.py" . msi-staging kelvane-*-win32.zip kelvane-*-win32.msi
"../../$checks/check_msi.sh" "$PWD"/kelvane-*-win32.msi "$PWD/msi-staging" "$PWD/msi-check"
cd ../..
elapsed "win32 checks"

echo "=== linux-release"
rm -rf build/linux-release
cmake --preset linux-release -DKELVANE_TRANSPORT_KEY=$key >/dev/null
cmake --build --preset linux-release
cd build/linux-release
"../../$checks/check_stripped.py" objdump objcopy "$(readlink -f src/libkelvane.so)" tools/kelvanectl/kelvanectl driver/kelvaned
cpack -G "TGZ;DEB" >/dev/null
"../../$checks/check_package.sh" "$(ls "$PWD"/kelvane-*-linux-*.tar.gz | grep -v -- -debug)" \
  lib/libkelvane.so lib/libkelvane.so.1 include/kelvane.h bin/kelvanectl bin/kelvaned \
  lib/cmake/kelvane/kelvane-config.cmake lib/pkgconfig/kelvane.pc lib/systemd/user/kelvaned.service \
  share/man/man8/kelvanectl.8 share/man/man8/kelvaned.8 \
  share/man/zh_CN/man8/kelvanectl.8 share/man/zh_CN/man8/kelvaned.8 "${documents[@]}"
"../../$checks/check_package.sh" "$PWD"/kelvane-*-linux-*-debug.tar.gz \
  libkelvane.so.1.0.0.debug kelvanectl.debug kelvaned.debug
../../tests/packages/check_wheel.py packaging/python/dist/kelvane-*-py3-none-any.whl \
  ../../examples/python/kelvane.py ../../testkit/python/testing.py
"../../$checks/stage_components.sh" . stage
"../../$checks/check_manifests.py" . stage "$(ls kelvane-*-linux-*.tar.gz | grep -v -- -debug)" kelvane_*.deb
"../../$checks/check_deb.sh" "$PWD"/kelvane_*.deb "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)"
cd ../..
elapsed "linux-release"
