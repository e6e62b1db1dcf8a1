#!/usr/bin/env bash
# The Wine prefix of the win32 tests, as a CTest fixture.
#
#   prefix.sh start LOGS   a fresh prefix in $WINEPREFIX, with a server that lasts
#   prefix.sh stop         ends that server
#
# The server lasts for the whole run: Wine's kernel services end with the
# server, which otherwise stops with the last process. The prefix is made
# first, with a server of its own: under a lasting server the first boot
# leaves two service managers running.
set -euo pipefail
: "${WINEPREFIX:?the prefix is named by WINEPREFIX}"
# Every wine command reads nothing from the terminal.
wine_quiet() { wine "$@" </dev/null; }

case $1 in
  start)
    logs=$2
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$logs"
    mkdir -p "$logs"
    wineboot --init >"$logs/wineboot-init.log" 2>&1 </dev/null
    # Windows get their frames, as on a desktop, inside one virtual desktop
    # window that fills the screen.
    wine_quiet reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine_quiet reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
      >/dev/null 2>&1
    # Under a Chinese locale Wine draws the dialogs' and the window's text in
    # SimSun, as Chinese Windows does (MS Shell Dlg, and Tahoma's font link);
    # the CJK font installed stands in for it. Without it Chinese shows as boxes.
    wine_quiet reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun \
      /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wineserver -w
    # Its own session, and no pipe of the test's held open: CTest waits for
    # those to close.
    setsid wineserver -p >"$logs/wineserver.log" 2>&1 </dev/null &
    wineboot >"$logs/wineboot.log" 2>&1 </dev/null
    echo "a fresh prefix in $WINEPREFIX"
    ;;
  stop)
    wineserver -k
    ;;
  *)
    echo "prefix.sh: start LOGS or stop" >&2
    exit 64
    ;;
esac
