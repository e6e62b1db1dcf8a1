#!/usr/bin/env bash
# The Debian package: its control fields, the files it must hold, and the
# systemd user unit's command line run from the unpacked package: kelvaned
# serves the user's root, and the packaged kelvanectl reaches it there.
# usage: check_deb.sh PACKAGE VERSION
set -euo pipefail
package=$1 version=$2
scratch=$(mktemp -d)
daemon=
cleanup() {
  [ -z "$daemon" ] || kill "$daemon" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

for field in "Package:kelvane" "Version:$version" "Section:admin"; do
  [ "$(dpkg-deb -f "$package" "${field%%:*}")" = "${field#*:}" ] || fail "${field%%:*} is not ${field#*:}"
done
dpkg-deb -f "$package" Depends | grep -q 'libc6' || fail "Depends names no libc6"
contents=$(dpkg-deb -c "$package" | awk '{print $6}')
for path in usr/bin/kelvanectl usr/bin/kelvaned usr/lib/libkelvane.so.1 usr/include/kelvane.h \
    usr/lib/systemd/user/kelvaned.service usr/lib/systemd/system/kelvaned.service \
    usr/lib/systemd/catalog/kelvane.catalog \
    usr/lib/systemd/catalog/kelvane.zh_CN.catalog \
    usr/share/doc/kelvane/LICENSE; do
  grep -qx "\./$path" <<<"$contents" || fail "the package lacks /$path"
done
grep -q SHA256SUMS <<<"$contents" && fail "the package puts SHA256SUMS in the system's root"

# The unit's command line, with /usr the unpacked tree and %h a home.
dpkg-deb -x "$package" "$scratch/root"
home=$scratch/home
mkdir -m 700 "$home"
command=$(sed -n 's/^ExecStart=//p' "$scratch/root/usr/lib/systemd/user/kelvaned.service")
[ -n "$command" ] || { echo "FAIL: the unit has no ExecStart"; exit 1; }
command=${command//\/usr\//$scratch/root/usr/}
command=${command//%h/$home}
# In English, whatever the caller's language: the log is read below.
# shellcheck disable=SC2086 # the command line is words, as systemd splits it
LC_ALL=C $command </dev/null 2>"$scratch/kelvaned.log" &
daemon=$!
for _ in $(seq 200); do
  grep -q serving "$scratch/kelvaned.log" && break
  sleep 0.05  # the pace of looking again for the log line, not a wait for it
done
grep -qx "kelvaned: serving $home/.kelvane/dev/Kelvane" "$scratch/kelvaned.log" ||
  { cat "$scratch/kelvaned.log"; fail "the unit's kelvaned does not serve the home's root"; }
HOME=$home KELVANE_ROOT='' "$scratch/root/usr/bin/kelvanectl" status >"$scratch/status.log" ||
  { cat "$scratch/status.log"; fail "the packaged kelvanectl does not reach the unit's kelvaned"; }
kill "$daemon" && wait "$daemon" || true
daemon=
[ ! -e "$home/.kelvane/dev/Kelvane" ] || fail "kelvaned left its socket on SIGTERM"
[ $status -eq 0 ] && echo "$(basename "$package"): control fields, files, the user unit serves"
exit $status
