#!/usr/bin/env bash
# The MSI under Wine, in a prefix of its own, as docs/windows.md has an
# administrator use it:
# - a lower version whose driver cannot start, installed silently with
#   INSTALLDIR and ADDLOCAL and a verbose log: it succeeds, Runtime and Tools
#   stay, the service is there, stopped;
# - the major upgrade to this one with the SDK, which keeps the service; Apps
#   shows one product, with its install folder and no Change; a rebuild of
#   this version over it changes nothing; the older one is refused;
# - the installed kelvanectl.exe against the started driver; a repair that
#   brings a deleted file back; the silent uninstall by the ProductCode,
#   which leaves no file (the list files in the system folder either),
#   service, shortcut or registry key;
# - the ProductCode that belongs to the version; the driver refused, before
#   anything is installed, where Windows is 64-bit (Wine's is not: a copy of
#   the MSI without that term of the condition shows the refusal); and a
#   default install, which brings no driver;
# - the Start-menu shortcut, named by kelvane-admin.exe's strings in each
#   language (check_msi_shortcut.py reads the MSI and the program);
# - the Windows paths of docs/windows.md and docs/fleet.md, each one the MSI
#   installs; the prefix made as docs/windows.md makes it; and the Windows
#   playbook's steps run against the installed product.
# usage: check_msi.sh MSI STAGING WORK (STAGING: the install tree of each
# component, from which the MSI was made)
set -euo pipefail
msi=$1 staging=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
make_msi=$here/../../packaging/windows/make_msi.py
docs=$here/../../docs
rm -rf "$work" && mkdir -p "$work"
"$here/check_msi_shortcut.py" "$msi" "$staging/Tools/bin/kelvane-admin.exe" i686-w64-mingw32-windres
"$here/check_msi_paths.py" "$msi" "$docs/windows.md" "$docs/zh-CN/windows.md" "$docs/fleet.md" "$docs/zh-CN/fleet.md"
fail() { echo "FAIL: $*"; exit 1; }

# The prefix and the server that stays, as docs/windows.md makes them: its
# block that sets WINEPREFIX to $HOME/kelvane-wine, the home here the work
# folder.
recipe=$(awk '/^    export WINEPREFIX=\$HOME\/kelvane-wine / { inside = 1 } inside && !/^    / { exit }
              inside { print substr($0, 5) }' "$docs/windows.md")
[ -n "$recipe" ] || fail "docs/windows.md makes no Wine prefix"
export WINEPREFIX=$work/kelvane-wine WINEARCH=win32 WINEDEBUG=-all
trap 'wineserver -k' EXIT
HOME=$work bash -euc "$recipe"
[ -d "$WINEPREFIX/drive_c" ] || fail "docs/windows.md's recipe made no prefix"
wine_quiet() { wine "$@" </dev/null; }
windows() { winepath -w "$1" 2>/dev/null </dev/null; }
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }

drive=$WINEPREFIX/drive_c
installed=$drive/kelvane
system=$drive/windows/system32
driver=$system/drivers/kelvane.sys
# msiexec, silent, with a verbose log; a failed action is "Return value 3".
msiexec_logged() {
  local log=$work/$1.log
  shift
  wine_quiet msiexec "$@" /qn /l*v "$(windows "$log")" >>"$work/msiexec.out" 2>&1 ||
    { cat "$log"; fail "msiexec $*"; }
  ! grep -q 'Return value 3' "$log" || { grep -B5 'Return value 3' "$log"; fail "an action failed: $*"; }
}
shortcut() { find "$drive" -iname 'kelvane administration.lnk' | head -1; }
service_type() { wine_quiet sc query Kelvane | tr -d '\r' | sed -n 's/^ *TYPE *: *\([0-9]*\).*/\1/p'; }
products() {
  wine_quiet reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
    grep -c 'DisplayName.*kelvane' || true
}
version=$(table "$msi" Property | sed -n 's/^ProductVersion\t//p')
code=$(table "$msi" Property | sed -n 's/^ProductCode\t//p')
upgrade_code=$(table "$msi" Property | sed -n 's/^UpgradeCode\t//p')
# Apps' entry of the product: its value NAME.
uninstall_value() {
  wine_quiet reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" /v "$1" |
    tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# The ProductCode, worked out from the UpgradeCode and the version as
# docs/windows.md says: the same for every build of the version.
expected=$(python3 -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
  "$upgrade_code" "$version")
[ "$code" = "$expected" ] || fail "the ProductCode $code is not $expected, of $upgrade_code and $version"
# The codes docs/windows.md publishes: this version's, its command that
# works it out, and no other.
published=$(sed -n "s/^| ProductCode of $version | \`\(.*\)\` |\$/\1/p" "$docs/windows.md")
[ "$published" = "$code" ] || fail "docs/windows.md publishes '$published' as the ProductCode of $version, not $code"
[ "$(bash -c "$(sed -n 's/^    \(python3 -c .*uuid5.*\)$/\1/p' "$docs/windows.md")")" = "$code" ] ||
  fail "docs/windows.md's command does not work out $code"
others=$(cat "$docs/windows.md" "$docs/zh-CN/windows.md" | grep -o '{[0-9A-F-]\{36\}}' | sort -u |
  grep -vxF -e "$code" -e "$upgrade_code" || true)
[ -z "$others" ] || fail "docs/windows.md names codes that are not the MSI's: $others"
python3 "$make_msi" "$staging" "$version" "$work/rebuilt.msi"
[ "$(table "$work/rebuilt.msi" Property | sed -n 's/^ProductCode\t//p')" = "$code" ] ||
  fail "a rebuild of $version has another ProductCode"

# The older version, its driver no driver at all: the start fails, the
# install stands.
cp -r "$staging" "$work/old-staging"
echo 'not a driver' >"$work/old-staging/Driver/driver/kelvane.sys"
python3 "$make_msi" "$work/old-staging" 0.9.0 "$work/kelvane-0.9.0.msi"
msiexec_logged install-old /i "$(windows "$work/kelvane-0.9.0.msi")" 'INSTALLDIR=C:\kelvane\' \
  ADDLOCAL=Runtime,Tools,Driver
for file in bin/kelvane.dll bin/kelvanectl.exe bin/kelvane-admin.exe; do
  [ -f "$installed/$file" ] || fail "the install lacks $file"
done
[ ! -e "$installed/include" ] || fail "ADDLOCAL without SDK installed the SDK"
[ -f "$driver" ] || fail "the driver is not in system32\\drivers"
[ "$(service_type)" = 1 ] || fail "Kelvane is not a kernel-driver service"
! wine_quiet sc query Kelvane | grep -q RUNNING || fail "a file that is no driver runs"
grep -q 'Action ended .*StartDriver' "$work/install-old.log" || fail "the install did not try to start the driver"
[ -n "$(shortcut)" ] || fail "no Start-menu shortcut"
# The tools' event source, its messages in kelvanectl.exe.
event_source='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\kelvane'
message_file=$(wine_quiet reg query "$event_source" /v EventMessageFile | tr -d '\r' |
  sed -n 's/^ *EventMessageFile *REG_SZ *//p')
[ "$message_file" = 'C:\kelvane\bin\kelvanectl.exe' ] ||
  fail "the event source kelvane has the message file '$message_file'"

msiexec_logged upgrade /i "$(windows "$msi")" ADDLOCAL=Runtime,Tools,Driver,SDK
for file in include/kelvane.h lib/kelvane.lib lib/cmake/kelvane/kelvane-config.cmake \
    share/doc/kelvane/LICENSE share/doc/kelvane/examples/csharp/Kelvane.cs; do
  [ -f "$installed/$file" ] || fail "the upgrade lacks $file"
done
cmp "$staging/Runtime/bin/kelvane.dll" "$installed/bin/kelvane.dll" || fail "the upgrade left the old kelvane.dll"
[ "$(service_type)" = 1 ] || fail "the upgrade lost the service"
[ "$(products)" -eq 1 ] || fail "$(products) kelvane products are installed after the upgrade"
[ "$(uninstall_value InstallLocation)" = 'C:\kelvane\' ] || fail "Apps shows the folder '$(uninstall_value InstallLocation)'"
[ "$(uninstall_value NoModify)" = 0x1 ] || fail "Apps offers to change the product"

# A rebuild of the same version upgrades in place or is refused, never
# installed beside it.
wine_quiet msiexec /i "$(windows "$work/rebuilt.msi")" /qn >>"$work/msiexec.out" 2>&1 || true
[ "$(products)" -eq 1 ] || fail "a rebuild of $version is installed beside it"
[ -f "$installed/include/kelvane.h" ] || fail "a rebuild of $version took the SDK away"

# An older MSI over this one stops, and changes nothing.
! wine_quiet msiexec /i "$(windows "$work/kelvane-0.9.0.msi")" /qn >/dev/null 2>&1 ||
  fail "the older MSI installed over the newer one"
cmp "$staging/Runtime/bin/kelvane.dll" "$installed/bin/kelvane.dll" || fail "the older MSI changed kelvane.dll"

# Wine's start during the install can come too early for the new prefix:
# started as an administrator would, then the installed tool against it.
for _ in 1 2; do
  wine_quiet sc query Kelvane | grep -q RUNNING && break
  wine_quiet sc start Kelvane >"$work/sc-start.log" 2>&1 || true
done
wine_quiet sc query Kelvane | grep -q RUNNING || fail "Kelvane does not start"
wine_quiet "$installed/bin/kelvanectl.exe" exempt add 'C:\FromTheMsi' >"$work/add.log" 2>&1 ||
  { cat "$work/add.log"; fail "the installed kelvanectl.exe cannot add"; }
wine_quiet "$installed/bin/kelvanectl.exe" exempt list | tr -d '\r' >"$work/list.log"
grep -qxF '  C:\FromTheMsi' "$work/list.log" ||
  { cat "$work/list.log"; fail "the installed kelvanectl.exe does not list what it added"; }
[ -f "$system/notctrl.data" ] || fail "the list was not written to the system folder"
/usr/bin/python3 "$here/check_fleet_windows.py" "$docs/fleet.md" || fail "the Windows playbook's steps"

msiexec_logged uninstall /x "$code"
leftovers=$(find "$installed" -type f 2>/dev/null || true)
[ -z "$leftovers" ] || fail "the uninstall left: $leftovers"
[ ! -e "$driver" ] || fail "the uninstall left kelvane.sys"
for file in ctrl.data pactrl.data notctrl.data; do
  [ ! -e "$system/$file" ] || fail "the uninstall left $file in the system folder"
done
! wine_quiet sc query Kelvane >/dev/null 2>&1 || fail "the uninstall left the service"
[ -z "$(shortcut)" ] || fail "the uninstall left the shortcut"
! wine_quiet reg query 'HKLM\Software\kelvane' >/dev/null 2>&1 || fail "the uninstall left HKLM\Software\kelvane"

# The driver on 64-bit Windows: refused once the features are chosen,
# before the install begins.
refusal=$(table "$msi" InstallExecuteSequence | awk -F'\t' '$1 == "RefuseDriver"')
[ "$(cut -f2 <<<"$refusal")" = 'VersionNT64 AND &Driver = 3' ] || fail "the driver's refusal is '$refusal'"
sequence() { table "$msi" InstallExecuteSequence | awk -F'\t' -v action="$1" '$1 == action { print $3 }'; }
[ "$(sequence CostFinalize)" -lt "$(cut -f3 <<<"$refusal")" ] &&
  [ "$(cut -f3 <<<"$refusal")" -lt "$(sequence InstallInitialize)" ] ||
  fail "the driver is refused at $(cut -f3 <<<"$refusal"), not between the choice and the install"
cp "$msi" "$work/as-64-bit.msi"
msiinfo export "$work/as-64-bit.msi" InstallExecuteSequence >"$work/InstallExecuteSequence.idt"
sed -i 's/VersionNT64 AND &Driver = 3/\&Driver = 3/' "$work/InstallExecuteSequence.idt"
msibuild "$work/as-64-bit.msi" -i "$work/InstallExecuteSequence.idt"
status=0
wine_quiet msiexec /i "$(windows "$work/as-64-bit.msi")" /qn ADDLOCAL=Runtime,Tools,Driver \
  /l*v "$(windows "$work/refused.log")" >>"$work/msiexec.out" 2>&1 || status=$?
# 1603, as the 8 bits of a Linux exit status.
[ $status -eq $((1603 % 256)) ] || fail "the refused install exited $status, not 1603"
grep -q 'Action start .*RefuseDriver' "$work/refused.log" || fail "the refusal did not run"
[ ! -e "$installed" ] && [ ! -e "$drive/Program Files/kelvane" ] || fail "the refused install left files"
[ "$(products)" -eq 0 ] || fail "the refused install registered the product"

# The page's msiexec lines as they stand, run by cmd in a folder that
# holds the MSI under the page's name for it, with a drive D: for the
# folder one of them names: the default install, the repair, the uninstall
# by ProductCode, the install with INSTALLDIR and ADDLOCAL, the uninstall
# by the file.
mkdir -p "$work/documented" "$work/drive-d"
ln -s "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
page_lines=$(sed -n 's/^    \(msiexec .*\)$/\1/p' "$docs/windows.md")
cp "$msi" "$work/documented/$(grep -o -m1 'kelvane-[0-9.]*-win32\.msi' <<<"$page_lines")"
documented() {
  local line log
  line=$(grep -m1 -e "$1" <<<"$page_lines") || fail "docs/windows.md has no msiexec line with $1"
  (cd "$work/documented" && wine_quiet cmd /c "$line" >>"$work/msiexec.out" 2>&1) || fail "$line"
  log=$(grep -o 'C:\\Windows\\Temp\\[a-z-]*\.log' <<<"$line" || true)
  [ -z "$log" ] || ! grep -q 'Return value 3' "$drive/windows/temp/${log##*\\}" || fail "an action failed: $line"
}
default=$drive/Program\ Files/kelvane
documented '^msiexec /i [^ ]* /qn /l\*v'
[ -f "$default/bin/kelvanectl.exe" ] || fail "the default install lacks kelvanectl.exe"
[ -f "$default/include/kelvane.h" ] || fail "the default install lacks the SDK"
[ ! -e "$driver" ] || fail "the default install brought the driver"
! wine_quiet sc query Kelvane >/dev/null 2>&1 || fail "the default install made the service"
rm "$default/bin/kelvanectl.exe"
documented 'REINSTALL=ALL'
cmp "$staging/Tools/bin/kelvanectl.exe" "$default/bin/kelvanectl.exe" || fail "the repair did not bring kelvanectl.exe back"
documented '^msiexec /x {'
[ -z "$(find "$default" -type f 2>/dev/null)" ] || fail "the uninstall by ProductCode left files"
documented 'INSTALLDIR='
[ -f "$work/drive-d/Tools/kelvane/bin/kelvanectl.exe" ] || fail "the install to D:\Tools\kelvane lacks kelvanectl.exe"
[ ! -e "$work/drive-d/Tools/kelvane/include" ] || fail "ADDLOCAL=Runtime,Tools installed the SDK"
documented '^msiexec /x kelvane'
[ -z "$(find "$work/drive-d" -type f)" ] || fail "the uninstall by the file left files"
[ "$(products)" -eq 0 ] || fail "a product is left after the page's uninstalls"
echo "$(basename "$msi"): silent install and upgrade, a driver that does not start, one product a version, clean uninstall, the driver refused on 64-bit, the page's msiexec lines"
