#!/usr/bin/env bash
# The checks of the release builds, one a ctest test (ReleaseChecks.cmake),
# each run in its build folder: win32-release twice, in different folders
# from different checkouts, giving the same bytes; the binaries stripped,
# with their debug information linked beside them, hardened, with their
# imports; the ZIP, the Linux archive and the Debian package with what they
# must hold, and the debug archives beside them; the MSI installed,
# upgraded and removed under Wine; every Windows file signed when asked.
#
#   release_checks.sh CHECK      in build/win32-release or build/linux-release
#
# $KEY is the transport key of these builds alone, never a deployed
# driver's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
checks=$root/tests/release
: "${KEY:?the transport key of these builds}"

# What both packages document: the manuals and READMEs in each language,
# CHANGELOG, LICENSE, the examples and the ready bindings.
documents=()
for file in api.md kelvanectl.md windows.md README.md zh-CN/api.md zh-CN/kelvanectl.md \
    zh-CN/windows.md README.zh-CN.md CHANGELOG.md LICENSE examples/c/protect.c \
    examples/csharp/Kelvane.cs examples/python/kelvane.py; do
  documents+=("share/doc/kelvane/$file")
done
objdump=i686-w64-mingw32-objdump
shipped=(kelvane.dll kelvanectl.exe kelvane-admin.exe kelvane.sys)
version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt; }

# The second build: the same sources checked out elsewhere, built in its
# preset's folder there, of another depth, only the binaries that ship.
again=build/reproducible/sources/build/win32-release
win32-build-again() {
  cd "$root"
  rm -rf build/reproducible
  mkdir -p build/reproducible/sources
  git ls-files -z | tar --null -T - -cf - | tar -xf - -C build/reproducible/sources
  cmake --preset win32-release -S build/reproducible/sources -DKELVANE_TRANSPORT_KEY=$KEY >/dev/null
  cmake --build $again --target kelvane kelvanectl kelvane-admin kelvane_sys >/dev/null
}
win32-reproducible() {
  cd "$root"
  for binary in "${shipped[@]}"; do
    cmp build/win32-release/$binary $again/$binary
  done
  echo "kelvane.dll, kelvanectl.exe, kelvane-admin.exe and kelvane.sys are byte-identical in both builds"
}
# Compared unsigned, as two signatures differ: then the second checkout
# built and signed as docs/windows.md does it.
win32-signatures() {
  cd "$root"
  "$checks/check_signatures.sh" "$PWD/build/reproducible/sources" build/win32-release/kelvane.dll $KEY
}

win32-stripped() { "$checks/check_stripped.py" $objdump i686-w64-mingw32-objcopy "${shipped[@]}"; }
win32-pe() { "$checks/check_pe.sh" $objdump "${shipped[@]}"; }
win32-imports() { "$root/tests/interface/check_imports.sh" $objdump kelvane.dll KERNEL32.dll msvcrt.dll; }
win32-msvc-import() { "$checks/check_msvc_import.py" kelvane.lib kelvane-msvc.def; }
win32-packages() { cpack -G ZIP >/dev/null; }
win32-zip() {
  "$checks/check_package.sh" "$PWD"/kelvane-*-win32.zip bin/kelvane.dll bin/kelvanectl.exe \
    bin/kelvane-admin.exe driver/kelvane.sys include/kelvane.h lib/kelvane.def lib/kelvane.dll.a lib/kelvane.lib \
    lib/cmake/kelvane/kelvane-config.cmake "${documents[@]}" share/doc/kelvane/gui.md \
    share/doc/kelvane/images/kelvane-admin-objects.png
}
win32-debug-zip() {
  "$checks/check_package.sh" "$PWD"/kelvane-*-win32-debug.zip \
    kelvane.dll.debug kelvanectl.exe.debug kelvane-admin.exe.debug kelvane.sys.debug
}
# The win32 wheel and the NuGet package carry the DLL that ships.
win32-wheel() {
  "$root/tests/packages/check_wheel.py" packaging/python/dist/kelvane-*-py3-none-win32.whl \
    "$root/examples/python/kelvane.py" "$root/testkit/python/testing.py" kelvane.dll
}
win32-nupkg() {
  "$root/tests/packages/check_nupkg.py" packaging/nuget/Kelvane.*.nupkg "$(version)" \
    /usr/lib/mono/4.7.1-api/Facades/netstandard.dll kelvane.dll
}
# Each package holds its install components (the MSI's staging, made by
# cpack), and the MSI installs as documented.
win32-manifests() {
  "$checks/check_manifests.py" . msi-staging kelvane-*-win32.zip kelvane-*-win32.msi
}
win32-msi() { "$checks/check_msi.sh" "$PWD"/kelvane-*-win32.msi "$PWD/msi-staging" "$PWD/msi-check"; }

linux-stripped() {
  "$checks/check_stripped.py" objdump objcopy "$(readlink -f src/libkelvane.so)" tools/kelvanectl/kelvanectl driver/kelvaned
}
linux-packages() { cpack -G "TGZ;DEB" >/dev/null; }
linux-archive() {
  "$checks/check_package.sh" "$(ls "$PWD"/kelvane-*-linux-*.tar.gz | grep -v -- -debug)" \
    lib/libkelvane.so lib/libkelvane.so.1 include/kelvane.h bin/kelvanectl bin/kelvaned \
    lib/cmake/kelvane/kelvane-config.cmake lib/pkgconfig/kelvane.pc lib/systemd/user/kelvaned.service \
    lib/systemd/system/kelvaned.service \
    share/man/man8/kelvanectl.8 share/man/man8/kelvaned.8 \
    share/man/zh_CN/man8/kelvanectl.8 share/man/zh_CN/man8/kelvaned.8 "${documents[@]}"
}
linux-debug-archive() {
  "$checks/check_package.sh" "$PWD"/kelvane-*-linux-*-debug.tar.gz \
    libkelvane.so.1.0.0.debug kelvanectl.debug kelvaned.debug
}
linux-wheel() {
  "$root/tests/packages/check_wheel.py" packaging/python/dist/kelvane-*-py3-none-any.whl \
    "$root/examples/python/kelvane.py" "$root/testkit/python/testing.py"
}
linux-manifests() {
  "$checks/stage_components.sh" . stage
  "$checks/check_manifests.py" . stage "$(ls kelvane-*-linux-*.tar.gz | grep -v -- -debug)" kelvane_*.deb
}
linux-deb() { "$checks/check_deb.sh" "$PWD"/kelvane_*.deb "$(version)"; }

[ "$(type -t "${1:-}")" = function ] || { echo "release_checks.sh: no check ${1:-}" >&2; exit 64; }
"$1"
