#!/usr/bin/env bash
# The MSI under Wine, in a prefix of its own: a silent install of a lower
# version without the SDK (INSTALLDIR, ADDLOCAL, a verbose log), the major
# upgrade to this one with the SDK, which keeps the driver's service, and
# the older one refused over it; the
# installed kelvanectl.exe against the started driver; the Start-menu
# shortcut, named by kelvane-admin.exe's strings in each language (Wine
# shows the English name: check_msi_shortcut.py reads the MSI and the
# program); and an uninstall that leaves no file, service or shortcut.
# usage: check_msi.sh MSI TREE WORK (TREE: the installed files the MSI holds)
set -euo pipefail
msi=$1 tree=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
"$here/check_msi_shortcut.py" "$msi" "$tree/bin/kelvane-admin.exe" i686-w64-mingw32-windres
export WINEPREFIX=$work/wine WINEARCH=win32 WINEDEBUG=-all
wine_quiet() { wine "$@" </dev/null; }
fail() { echo "FAIL: $*"; exit 1; }
windows() { winepath -w "$1" 2>/dev/null </dev/null; }

wineboot --init >"$work/wineboot.log" 2>&1 </dev/null
wineserver -w
wineserver -p >"$work/wineserver.log" 2>&1 </dev/null &
trap 'wineserver -k' EXIT
wineboot >>"$work/wineboot.log" 2>&1 </dev/null

drive=$WINEPREFIX/drive_c
installed=$drive/kelvane
driver=$drive/windows/system32/drivers/kelvane.sys
# msiexec, silent, with a verbose log; a failed action is "Return value 3".
msiexec_logged() {
  local log=$work/$1.log
  shift
  wine_quiet msiexec "$@" /qn /l*v "$(windows "$log")" || { cat "$log"; fail "msiexec $*"; }
  ! grep -q 'Return value 3' "$log" || { grep -B5 'Return value 3' "$log"; fail "an action failed: $*"; }
}
shortcut() { find "$drive" -iname 'kelvane administration.lnk' | head -1; }
service_type() { wine_quiet sc query Kelvane | tr -d '\r' | sed -n 's/^ *TYPE *: *\([0-9]*\).*/\1/p'; }

python3 "$here/../../packaging/windows/make_msi.py" "$tree" 0.9.0 "$work/kelvane-0.9.0.msi"
msiexec_logged install-old /i "$(windows "$work/kelvane-0.9.0.msi")" 'INSTALLDIR=C:\kelvane\' \
  ADDLOCAL=Runtime,Tools,Driver
for file in bin/kelvane.dll bin/kelvanectl.exe bin/kelvane-admin.exe; do
  [ -f "$installed/$file" ] || fail "the install lacks $file"
done
[ ! -e "$installed/include" ] || fail "ADDLOCAL without SDK installed the SDK"
[ -f "$driver" ] || fail "the driver is not in system32\\drivers"
[ "$(service_type)" = 1 ] || fail "Kelvane is not a kernel-driver service"
[ -n "$(shortcut)" ] || fail "no Start-menu shortcut"

msiexec_logged upgrade /i "$(windows "$msi")" 'INSTALLDIR=C:\kelvane\' ADDLOCAL=Runtime,Tools,Driver,SDK
for file in include/kelvane.h lib/kelvane.lib lib/cmake/kelvane/kelvane-config.cmake \
    share/doc/kelvane/LICENSE share/doc/kelvane/examples/csharp/Kelvane.cs; do
  [ -f "$installed/$file" ] || fail "the upgrade lacks $file"
done
cmp "$tree/bin/kelvane.dll" "$installed/bin/kelvane.dll" || fail "the upgrade left the old kelvane.dll"
[ "$(service_type)" = 1 ] || fail "the upgrade lost the service"
products=$(wine_quiet reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
  grep -c 'DisplayName.*kelvane' || true)
[ "$products" -eq 1 ] || fail "$products kelvane products are installed after the upgrade"

# An older MSI over this one stops, and changes nothing.
! wine_quiet msiexec /i "$(windows "$work/kelvane-0.9.0.msi")" /qn >/dev/null 2>&1 ||
  fail "the older MSI installed over the newer one"
cmp "$tree/bin/kelvane.dll" "$installed/bin/kelvane.dll" || fail "the older MSI changed kelvane.dll"

# Wine does not start a service from the install: started as an
# administrator would, then the installed tool against it.
for _ in 1 2; do
  wine_quiet sc start Kelvane >"$work/sc-start.log" 2>&1 || true
  wine_quiet sc query Kelvane | grep -q RUNNING && break
done
wine_quiet sc query Kelvane | grep -q RUNNING || fail "Kelvane does not start"
wine_quiet "$installed/bin/kelvanectl.exe" exempt add 'C:\FromTheMsi' >"$work/add.log" 2>&1 ||
  { cat "$work/add.log"; fail "the installed kelvanectl.exe cannot add"; }
wine_quiet "$installed/bin/kelvanectl.exe" exempt list | tr -d '\r' >"$work/list.log"
grep -qxF '  C:\FromTheMsi' "$work/list.log" ||
  { cat "$work/list.log"; fail "the installed kelvanectl.exe does not list what it added"; }

msiexec_logged uninstall /x "$(windows "$msi")"
leftovers=$(find "$installed" -type f 2>/dev/null || true)
[ -z "$leftovers" ] || fail "the uninstall left: $leftovers"
[ ! -e "$driver" ] || fail "the uninstall left kelvane.sys"
! wine_quiet sc query Kelvane >/dev/null 2>&1 || fail "the uninstall left the service"
[ -z "$(shortcut)" ] || fail "the uninstall left the shortcut"
! wine_quiet reg query 'HKLM\Software\kelvane' >/dev/null 2>&1 || fail "the uninstall left HKLM\Software\kelvane"
echo "$(basename "$msi"): silent install, upgrade keeping the service, the tool against the driver, clean uninstall"
