#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Uses sudo when not run as root.
#
#   install-deps.sh          everything the whole test suite needs
#   install-deps.sh build    only what the linux preset needs to build
set -euo pipefail

# gettext-base: gettext.sh, through which the scripts speak. patch: the
# configure step mends the packaged toml++ (cmake/patches).
packages=(
  cmake g++ make googletest libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  valgrind bats python3 pkgconf nlohmann-json3-dev libtomlplusplus-dev patch gettext gettext-base
  python3-build python3-setuptools python3-wheel
  libsystemd-dev
)
wine_packages=()
if [ "${1:-}" != build ]; then
  packages+=(
    g++-mingw-w64-i686 mingw-w64-i686-dev llvm
    python3-cryptography
    g++-s390x-linux-gnu qemu-user
    clang libclang-rt-14-dev gcovr clang-tools-14 lld
    wixl msitools dpkg-dev
    mono-mcs mono-runtime libmono-i18n-cjk4.0-cil mono-devel nuget
    python3-venv mypy
    pandoc man-db ansible-core systemd
    xvfb xauth imagemagick fonts-wqy-microhei locales
  )
  # Wine with the libraries it recommends, as proven to run the kernel driver.
  wine_packages=(wine wine32:i386)
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# wine32 is a package of the i386 architecture.
if [ ${#wine_packages[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi

missing_from() {
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      echo "$package"
  done
}
mapfile -t missing < <(missing_from "${packages[@]}")
mapfile -t missing_wine < <(missing_from "${wine_packages[@]}")
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_wine[@]} -gt 0 ]; then
  install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
  echo "Installing: ${missing[*]} ${missing_wine[*]}"
  "${as_root[@]}" apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || "${as_root[@]}" "${install[@]}" --no-install-recommends "${missing[@]}"
  [ ${#missing_wine[@]} -eq 0 ] || "${as_root[@]}" "${install[@]}" "${missing_wine[@]}"
fi

# The tests of the tools in Simplified Chinese need its locales: gettext
# translates only under a locale that exists, and a legacy terminal's
# zh_CN.GB18030 is a character set of its own.
for charset in UTF-8 GB18030; do
  if [ "${1:-}" != build ] && ! locale -a 2>/dev/null | grep -qix "zh_CN.${charset/-/-\\?}"; then
    echo "Making the locale zh_CN.$charset"
    "${as_root[@]}" localedef -i zh_CN -f "$charset" "zh_CN.$charset"
  fi
done
