#!/usr/bin/env bash
# The Windows build under Wine, in a fresh prefix: the export and import
# tables and the unit suites, then kelvane.sys as a kernel service with the
# end-to-end suite, kelvanectl.exe and the C example against it, then the
# same calls with the service stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

# kelvane-admin's tests open windows: without a display, the run gets one
# of its own, a virtual screen that ends with it.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

build=$PWD/build/win32
logs=$build/wine-logs
# As the win32 test preset sets them.
export WINEPREFIX=$build/wine WINEARCH=win32 WINEDEBUG=-all
source scripts/parallel.bash

started=$SECONDS
elapsed() { echo "--- $1: $((SECONDS - started)) s"; }
# Every wine command reads nothing from the terminal.
wine_quiet() { wine "$@" </dev/null; }
running() { wine_quiet sc query Kelvane | grep -q RUNNING; }

cmake --preset win32 >/dev/null
cmake --build --preset win32
elapsed build

# A fresh prefix. Its server then lives for the whole run: Wine's kernel
# services end with the server, which otherwise stops with the last
# process. The prefix is made first, with a server of its own: under a
# lasting server the first boot leaves two service managers running.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$logs"
mkdir -p "$logs"
wineboot --init >"$logs/wineboot-init.log" 2>&1 </dev/null
# Windows get their frames, as on a desktop, inside one virtual desktop
# window that fills the screen.
wine_quiet reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine_quiet reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# Under a Chinese locale Wine draws the dialogs' and the window's text in
# SimSun, as Chinese Windows does (MS Shell Dlg, and Tahoma's font link);
# the CJK font installed stands in for it. Without it Chinese shows as boxes.
wine_quiet reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /d 'WenQuanYi Micro Hei' /f \
  >/dev/null 2>&1
wineserver -w
wineserver -p >"$logs/wineserver.log" 2>&1 </dev/null &
trap 'wineserver -k' EXIT
wineboot >"$logs/wineboot.log" 2>&1 </dev/null
elapsed "prefix ready"

system32=$WINEPREFIX/drive_c/windows/system32
cp "$build/kelvane.sys" "$system32/drivers/"
wine_quiet sc create Kelvane type= kernel start= demand \
  binPath= 'C:\windows\system32\drivers\kelvane.sys' >"$logs/sc-create.log"
# A start right after the prefix was made has been seen to do nothing.
for attempt in 1 2; do
  wine_quiet sc start Kelvane >"$logs/sc-start-$attempt.log" 2>&1 || true
  running && break
done
running || { echo "kelvane.sys did not start"; cat "$logs"/sc-*.log; exit 1; }
elapsed "kernel service running"

# Wine 8.0 (i386) kills a process that exits while one of its threads is
# still starting: the starting thread's signal handler faults, and the
# process dies of SIGSEGV instead of exiting with its status. GoogleTest
# starts a thread when the first test in a process runs (it watches for
# the end of the test's thread), so a quick test process ends during that
# start now and then, after GoogleTest has said "[  PASSED  ]": 5 in 2400 runs
# of one quick test, eight at a time, measured. tests/wine/exit_crash/
# reproduce.sh shows it without GoogleTest or our code. That death, and
# nothing else, is run once more.
failed=$build/Testing/Temporary/LastTestsFailed.log

# True when the test named $1 printed GoogleTest's "[  PASSED  ]" line.
passed_before_dying() {
  name=$1 awk '
    sub(/^[0-9]+\/[0-9]+ Test: /, "") { inside = ($0 == ENVIRON["name"]); next }
    /^<end of output>$/ { inside = 0 }
    inside && /^\[  PASSED  \]/ { passed = 1 }
    END { exit !passed }' "$build/Testing/Temporary/LastTest.log"
}

# True when every test that failed, as ctest's output $1 lists them, died of
# SIGSEGV after it had passed.
only_wine_exit_crashes() {
  local number name
  [ -s "$failed" ] || return 1
  while IFS=: read -r number name; do
    grep -qE "^[[:space:]]+$number - .*[(]SEGFAULT[)]\$" "$1" && passed_before_dying "$name" ||
      return 1
  done <"$failed"
}

# The unit suites, the export and import tables, the end-to-end suite,
# kelvanectl.exe and the C example; the tests that need the driver take
# turns with it.
rm -f "$failed"
if ! ctest --preset win32 </dev/null | tee "$logs/ctest.log"; then
  only_wine_exit_crashes "$logs/ctest.log" || exit 1
  echo "--- Wine's crash at exit, after the tests had passed: once more"
  ctest --preset win32 --rerun-failed </dev/null
fi
elapsed "tests"

# The tests that stop the service may have left it stopped already.
wine_quiet sc stop Kelvane >"$logs/sc-stop.log" 2>&1 || true
! running || { echo "kelvane.sys did not stop"; exit 1; }
elapsed "kernel service stopped"
