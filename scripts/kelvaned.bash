# Starts the stand-in driver kelvaned: one way for scripts/run.sh and the
# tests' scripts. Sourced.
#
#   start_kelvaned KELVANED ROOT LOG
#
# Runs KELVANED --root ROOT in the background, reading nothing and immune
# to hangups, its standard error appended to LOG, and waits until the log
# says it serves, in any language (ten seconds at most): KELVANED_PID is
# its process then.
# Fails, with the end of the log on standard error, when it ended first or
# did not serve in time. A descriptor the daemon must not inherit is closed
# on the call: start_kelvaned ... 3>&-.
# shellcheck source=SCRIPTDIR/messages.bash
source "${BASH_SOURCE[0]%/*}/messages.bash"

start_kelvaned() {
  local kelvaned=$1 root=$2 log=$3
  # What the log held before: only a line after it tells of this start.
  local start
  start=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
  nohup "$kelvaned" --root "$root" </dev/null >/dev/null 2>>"$log" &
  KELVANED_PID=$!
  local deadline=$((SECONDS + 10))
  # The serving line is in the daemon's language, and ends with the socket.
  until tail -c "+$start" "$log" 2>/dev/null |
    SOCKET=" $root/dev/Kelvane" awk '{ at = length($0) - length(ENVIRON["SOCKET"]) + 1 }
      at > 0 && substr($0, at) == ENVIRON["SOCKET"] { found = 1 } END { exit !found }'; do
    if ! kill -0 "$KELVANED_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      # In the daemon's language, from the catalogue it reads.
      use_catalogue "${kelvaned%/*}/../share/locale"
      # TRANSLATORS: $root is kelvaned's root folder; the lines of $log follow.
      echo "$(eval_gettext 'kelvaned does not answer in $root; its log, $log:')" >&2
      tail -n 5 "$log" >&2
      return 1
    fi
    sleep 0.05  # the pace of looking again for the log line, not a wait for it
  done
}
