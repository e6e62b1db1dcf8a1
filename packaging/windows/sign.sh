#!/usr/bin/env bash
# Signs a Windows file in place with Authenticode (osslsigncode, SHA-256):
# a PE image (dll, exe, sys) or an MSI. The key's password, if it has one,
# comes from the environment (KELVANE_SIGN_PASSWORD) through standard
# input, never from a command line. A file that cannot be signed is
# removed: nothing unsigned stays under the name of a signed one, and the
# next build makes it again.
# usage: sign.sh [-t TIMESTAMP-URL] CERT.pem KEY.pem FILE
set -euo pipefail
timestamp=()
if [ "$1" = -t ]; then
  timestamp=(-ts "$2")
  shift 2
fi
cert=$1 key=$2 file=$3
options=(-certs "$cert" -key "$key" -h sha256 -n kelvane "${timestamp[@]}")
if [ -n "${KELVANE_SIGN_PASSWORD:-}" ]; then
  options+=(-readpass -)
fi
signed=$file.signed
rm -f "$signed"
if ! printf '%s' "${KELVANE_SIGN_PASSWORD:-}" |
    osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null; then
  rm -f "$file" "$signed"
  echo "sign.sh: $file could not be signed, and is removed" >&2
  exit 1
fi
mv "$signed" "$file"
