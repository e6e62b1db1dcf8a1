#!/usr/bin/env bash
# Authenticode as docs/windows.md signs the release: its commands, run as
# they stand in a copy of the sources, with a throwaway certificate whose
# key has a password, typed at their prompt. Every PE image in the ZIP and
# the MSI verify against it; the unsigned release carries none. Then the
# package step with a wrong password: it fails, and leaves no MSI.
# usage: check_signatures.sh SOURCE-TREE UNSIGNED-BINARY TRANSPORT-KEY
set -euo pipefail
sources=$1 unsigned=$2 transport_key=$3
here=$(cd "$(dirname "$0")" && pwd)
build=$sources/build/win32-release
work=$sources/signing
rm -rf "$work" && mkdir -p "$work/zip"
status=0
fail() { echo "FAIL: $*"; status=1; }

# A password for this key alone, never a deployed one.
password=throwaway-signing-password
openssl req -x509 -newkey rsa:2048 -keyout "$work/sign.key" -out "$work/sign.crt" -days 2 \
  -subj "/CN=kelvane test signing" -addext "extendedKeyUsage=codeSigning" \
  -passout fd:3 3<<<"$password" 2>/dev/null

# The page's block from the configure to the package, its placeholders
# filled in and the optional time stamp left out.
commands=$(awk '/^    cmake --preset win32-release -DKELVANE_TRANSPORT_KEY=/ { inside = 1 }
                inside && !/^    / { exit } inside { print substr($0, 5) }' "$here/../../docs/windows.md")
[ -n "$commands" ] || { echo "FAIL: docs/windows.md has no signing commands"; exit 1; }
commands=${commands//<32 hex digits>/$transport_key}
commands=${commands//\/path\/sign.crt/$work/sign.crt}
commands=${commands//\/path\/sign.key/$work/sign.key}
commands=$(sed 's/\[-DKELVANE_SIGN_TIMESTAMP_URL=[^]]*\]//' <<<"$commands")
(cd "$sources" && CMAKE_BUILD_PARALLEL_LEVEL=6 bash -euc "$commands" <<<"$password" >"$work/build.log" 2>&1) ||
  { tail -20 "$work/build.log"; echo "FAIL: docs/windows.md's signing commands"; exit 1; }

(cd "$work/zip" && cmake -E tar xf "$build"/kelvane-*-win32.zip)
verify() { osslsigncode verify -CAfile "$work/sign.crt" -in "$1" 2>&1 | grep -q 'Signature verification: ok'; }
for file in "$work"/zip/*/bin/kelvane.dll "$work"/zip/*/bin/kelvanectl.exe "$work"/zip/*/bin/kelvane-admin.exe \
    "$work"/zip/*/driver/kelvane.sys "$build"/kelvane-*-win32.msi; do
  verify "$file" || fail "$(basename "$file") is not signed"
done
! verify "$unsigned" || fail "the unsigned release carries a signature"

# The wrong password: the package step fails and leaves no MSI.
if (cd "$build" && KELVANE_SIGN_PASSWORD=not-the-password cpack -G ZIP >"$work/wrong.log" 2>&1); then
  fail "cpack signed with a wrong password"
fi
leftovers=$(find "$build" -maxdepth 1 -name '*.msi*')
[ -z "$leftovers" ] || fail "a failed signing left $leftovers"
[ $status -eq 0 ] &&
  echo "signed as documented and verified: kelvane.dll, kelvanectl.exe, kelvane-admin.exe, kelvane.sys, the MSI; a wrong password leaves no MSI"
exit $status
