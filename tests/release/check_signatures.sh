#!/usr/bin/env bash
# Authenticode: the release signed with a throwaway certificate, whose key
# has a password (given in the environment alone): every PE image in the
# ZIP and the MSI verify against it; the unsigned release carries none.
# usage: check_signatures.sh SOURCE-TREE SIGNED-BUILD-FOLDER UNSIGNED-BINARY KEY
set -euo pipefail
sources=$1 build=$2 unsigned=$3 key=$4
work=$build/signing
rm -rf "$work" && mkdir -p "$work/zip"
status=0
fail() { echo "FAIL: $*"; status=1; }

# A password for this key alone, never a deployed one.
export KELVANE_SIGN_PASSWORD=throwaway-signing-password
openssl req -x509 -newkey rsa:2048 -keyout "$work/sign.key" -out "$work/sign.crt" -days 2 \
  -subj "/CN=kelvane test signing" -addext "extendedKeyUsage=codeSigning" \
  -passout env:KELVANE_SIGN_PASSWORD 2>/dev/null
cmake --preset win32-release -S "$sources" -B "$build" -DKELVANE_TRANSPORT_KEY="$key" \
  -DKELVANE_SIGN_CERT="$work/sign.crt" -DKELVANE_SIGN_KEY="$work/sign.key" >/dev/null
cmake --build "$build" --target kelvane kelvanectl kelvane-admin kelvane_sys kelvane_msvc_import >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)
(cd "$work/zip" && cmake -E tar xf "$build"/kelvane-*-win32.zip)
verify() { osslsigncode verify -CAfile "$work/sign.crt" -in "$1" 2>&1 | grep -q 'Signature verification: ok'; }
signed=0
for file in "$work"/zip/*/bin/*.dll "$work"/zip/*/bin/*.exe "$work"/zip/*/driver/*.sys "$build"/kelvane-*-win32.msi; do
  if verify "$file"; then signed=$((signed + 1)); else fail "$(basename "$file") is not signed"; fi
done
[ $signed -eq 5 ] || fail "$signed files signed, not 5"
! verify "$unsigned" || fail "the unsigned release carries a signature"
[ $status -eq 0 ] && echo "signed and verified: kelvane.dll, kelvanectl.exe, kelvane-admin.exe, kelvane.sys, the MSI"
exit $status
