# Shared by the kelvanectl CLI tests, the examples' and the fleet's. Each
# test file runs a kelvaned of its
# own in a temporary root, so the files run in parallel; the tool finds it
# through KELVANE_ROOT. $KELVANECTL, $KELVANE_LIBRARY and $KELVANED name
# the built tool, library and daemon.
bats_require_minimum_version 1.5.0

# An authorization code with a character of code page 936 in it.
export CODE='demo code 口令'

# The library is named: a sanitized tool's dlopen does not search its run
# path (the sanitizer's interceptor is the caller).
KELVANECTL_LINE=("$KELVANECTL" --library "$KELVANE_LIBRARY")
kelvanectl() { "${KELVANECTL_LINE[@]}" "$@"; }

# wait_until COMMAND...: runs COMMAND until it succeeds, for ten seconds at
# most; fails when it never did. For states that give no notice when they
# come (a line in a log, an entry in the state file).
wait_until() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.01
  done
}

# shellcheck source=SCRIPTDIR/../../scripts/kelvaned.bash
source "${BASH_SOURCE[0]%/*}/../../scripts/kelvaned.bash"

# The file's daemon, in a root of its own (bats's descriptor 3 not handed on).
start_file_kelvaned() {
  export KELVANE_ROOT="$BATS_FILE_TMPDIR/root"
  start_kelvaned "$KELVANED" "$KELVANE_ROOT" "$BATS_FILE_TMPDIR/kelvaned.log" 3>&- || return 1
  echo "$KELVANED_PID" >"$BATS_FILE_TMPDIR/kelvaned.pid"
}

stop_kelvaned() {
  kill "$(cat "$BATS_FILE_TMPDIR/kelvaned.pid")"
}

setup_file() { start_file_kelvaned; }
teardown_file() { stop_kelvaned; }
