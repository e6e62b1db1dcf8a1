#!/usr/bin/env bash
# The system unit kelvaned.service as the package installs it: systemd
# finds nothing wrong in it, its sandbox rates SAFE (an exposure of 1.0 at
# most, as systemd-analyze security rates it), and it serves the folder
# that systemd makes for it.
#
#   check_system_unit.sh UNIT KELVANED
set -euo pipefail
unit=$1 kelvaned=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The unit names kelvaned where the package puts it; verify needs it there.
sed "s|^ExecStart=[^ ]*|ExecStart=$kelvaned|" "$unit" >"$scratch/kelvaned.service"
said=$(systemd-analyze verify --man=no "$scratch/kelvaned.service" 2>&1) || fail "verify: $said"
[ -z "$said" ] || fail "verify: $said"
# --threshold counts tenths: 10 is an exposure of 1.0.
systemd-analyze security --offline=yes --threshold=10 "$scratch/kelvaned.service" >"$scratch/security" ||
  fail "exposure above 1.0: $(tail -n 1 "$scratch/security")"

grep -qx 'StateDirectory=kelvane' "$unit" || fail "systemd does not make /var/lib/kelvane"
grep -q '^ExecStart=[^ ]*/kelvaned --root /var/lib/kelvane$' "$unit" || fail "it serves no /var/lib/kelvane"
tail -n 1 "$scratch/security"
