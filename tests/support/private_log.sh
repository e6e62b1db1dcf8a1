#!/usr/bin/env bash
# private_log.sh FOLDER COMMAND...: runs COMMAND with a system log of its
# own. In a private mount namespace, /run/systemd/journal/socket and
# /dev/log are sockets that tests/support/log_catcher.py holds, so that the
# tools' audit records land in FOLDER/journal and FOLDER/syslog instead of
# the machine's log, and nothing else on the machine sees them. The test
# reads the records back there. With KELVANE_TEST_JOURNALD=1 a journald of
# the namespace's own takes them instead, in memory, for journalctl.
#
# Needs root, or a user namespace that maps the user to root, and the two
# mount points: /run/systemd (made when missing) and /dev/log (an empty
# file is made when it is missing, and stays: an empty file there is no
# log, as none was), and for a journald of its own systemd's. Without them
# COMMAND runs as it is (and the audit suites skip their tests).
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
  journald_here=true
  [ "${KELVANE_TEST_JOURNALD:-}" != 1 ] || [ -x /lib/systemd/systemd-journald ] || journald_here=false
  if $journald_here && [ -d /run/systemd ] && [ -e /dev/log ] && "${namespace[@]}" true 2>/dev/null; then
    KELVANE_PRIVATE_LOG=inside exec "${namespace[@]}" "$0" "$folder" "$@"
  fi
  exec "$@"
fi

sockets=$(mktemp -d)
mount -t tmpfs tmpfs /run/systemd
mkdir -p /run/systemd/journal

if [ "${KELVANE_TEST_JOURNALD:-}" = 1 ]; then
  # A journald of the namespace's own, keeping its journal in memory, with
  # syslog's socket: journalctl reads back what it took.
  mkdir -p /run/log
  mount -t tmpfs tmpfs /run/log
  [ ! -d /var/log/journal ] || mount -t tmpfs tmpfs /var/log/journal
  /lib/systemd/systemd-journald &
  journald=$!
  deadline=$((SECONDS + 10))
  until [ -S /run/systemd/journal/socket ] && [ -S /run/systemd/journal/dev-log ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "private_log.sh: journald did not start" >&2; exit 1; }
    sleep 0.05  # the pace of looking for its sockets, not a wait for them
  done
  mount --bind /run/systemd/journal/dev-log /dev/log
  status=0
  "$@" || status=$?
  kill "$journald"
  exit "$status"
fi

coproc CATCHER { exec python3 "${BASH_SOURCE[0]%/*}/log_catcher.py" "$folder" \
  /run/systemd/journal/socket "$sockets/log"; }
read -r ready <&"${CATCHER[0]}"
[ "$ready" = ready ]
mount --bind "$sockets/log" /dev/log
status=0
"$@" || status=$?
kill "$CATCHER_PID"
exit "$status"
