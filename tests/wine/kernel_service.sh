#!/usr/bin/env bash
# kelvane.sys as the kernel service Kelvane in the tests' Wine prefix, as a
# CTest fixture.
#
#   kernel_service.sh start KELVANE.SYS LOGS   installs the driver and starts it
#   kernel_service.sh stop LOGS                stops it
set -euo pipefail
: "${WINEPREFIX:?the prefix is named by WINEPREFIX}"
wine_quiet() { wine "$@" </dev/null; }
running() { wine_quiet sc query Kelvane | grep -q RUNNING; }

case $1 in
  start)
    logs=$3
    mkdir -p "$logs"
    cp "$2" "$WINEPREFIX/drive_c/windows/system32/drivers/"
    wine_quiet sc create Kelvane type= kernel start= demand \
      binPath= 'C:\windows\system32\drivers\kelvane.sys' >"$logs/sc-create.log"
    # A start right after the prefix was made has been seen to do nothing.
    for attempt in 1 2; do
      wine_quiet sc start Kelvane >"$logs/sc-start-$attempt.log" 2>&1 || true
      running && break
    done
    running || { echo "kelvane.sys did not start"; cat "$logs"/sc-*.log; exit 1; }
    echo "kelvane.sys is running"
    ;;
  stop)
    # The tests that stop the service may have left it stopped already.
    wine_quiet sc stop Kelvane >"$2/sc-stop.log" 2>&1 || true
    ! running || { echo "kelvane.sys did not stop"; exit 1; }
    echo "kelvane.sys is stopped"
    ;;
  *)
    echo "kernel_service.sh: start KELVANE.SYS LOGS or stop LOGS" >&2
    exit 64
    ;;
esac
