#!/usr/bin/env bash
# private_log.sh FOLDER COMMAND...: runs COMMAND with a system log of its
# own. In a private mount namespace, /run/systemd/journal/socket and
# /dev/log are sockets that tests/support/log_catcher.py holds, so that the
# tools' audit records land in FOLDER/journal and FOLDER/syslog instead of
# the machine's log, and nothing else on the machine sees them. The test
# reads the records back there; with KELVANE_TEST_NO_JOURNAL=1 there is no
# journal socket, only syslog's.
#
# Needs root, or a user namespace that maps the user to root, and the two
# mount points: /run/systemd (made when missing) and /dev/log (an empty
# file is made when it is missing, and stays: an empty file there is no
# log, as none was). Without them COMMAND runs as it is.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"

if [ "${KELVANE_PRIVATE_LOG:-}" != inside ]; then
  if [ "$(id -u)" -eq 0 ]; then
    mkdir -p /run/systemd
    [ -e /dev/log ] || : >/dev/log
    namespace=(unshare --mount --propagation private)
  else
    namespace=(unshare --map-root-user --mount --propagation private)
  fi
  if [ -d /run/systemd ] && [ -e /dev/log ] && "${namespace[@]}" true 2>/dev/null; then
    KELVANE_PRIVATE_LOG=inside exec "${namespace[@]}" "$0" "$folder" "$@"
  fi
  exec "$@"
fi

sockets=$(mktemp -d)
mount -t tmpfs tmpfs /run/systemd
mkdir -p /run/systemd/journal
journal=/run/systemd/journal/socket
[ "${KELVANE_TEST_NO_JOURNAL:-}" = 1 ] && journal="$sockets/no-journal"
coproc CATCHER { exec python3 "${BASH_SOURCE[0]%/*}/log_catcher.py" "$folder" "$journal" \
  "$sockets/log"; }
read -r ready <&"${CATCHER[0]}"
[ "$ready" = ready ]
mount --bind "$sockets/log" /dev/log
status=0
"$@" || status=$?
kill "$CATCHER_PID"
exit "$status"
