#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 mingw-w64-i686-dev
  python3 python3-cryptography
  libssl-dev valgrind g++-s390x-linux-gnu qemu-user
  bats
)
# Wine with the libraries it recommends, as proven to run the kernel driver.
wine_packages=(wine wine32:i386)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# wine32 is a package of the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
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
[ ${#missing[@]} -eq 0 ] && [ ${#missing_wine[@]} -eq 0 ] && exit 0

install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
echo "Installing: ${missing[*]} ${missing_wine[*]}"
"${as_root[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] || "${as_root[@]}" "${install[@]}" --no-install-recommends "${missing[@]}"
[ ${#missing_wine[@]} -eq 0 ] || "${as_root[@]}" "${install[@]}" "${missing_wine[@]}"
