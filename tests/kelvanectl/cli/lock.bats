# kelvanectl apply and its lock: another holder fails an apply at once,
# named by pid, program and start, with exit 75; --lock-timeout waits for
# it; a dry run takes no lock.
load ../../support/kelvaned

LOCK_HOLDER="${BATS_TEST_DIRNAME}/../../support/lock_holder.py"

setup() {
  # A path of each test's own: the tests share a daemon, and the same code,
  # path and nonce give the same request, which the daemon refuses as a
  # replay of one it took in an earlier test (one chance in 255 for each).
  LOCKED="/srv/locked-$BATS_TEST_NUMBER"
  printf '[[object]]\npath = "%s"\nlabel = "finance"\n' "$LOCKED" >"$BATS_TEST_TMPDIR/policy.toml"
}

teardown() {
  # A stopped holder left by a failed test would hold the lock for the next.
  if [ -n "${HOLDER:-}" ]; then
    kill -KILL "$HOLDER" 2>/dev/null || true
  fi
}

lock_file() { echo "$KELVANE_ROOT/kelvanectl.lock"; }

# holding_pid: the pid of the lock's holder, or nothing.
holding_pid() { python3 "$LOCK_HOLDER" holder "$(lock_file)"; }

# An apply that holds the lock and waits for its codes on a FIFO, stopped
# as a frozen run would be: HOLDER is its pid.
stopped_apply() {
  mkfifo "$BATS_TEST_TMPDIR/codes"
  "${KELVANECTL_LINE[@]}" apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" \
    <>"$BATS_TEST_TMPDIR/codes" >/dev/null 2>&1 &
  HOLDER=$!
  wait_until [ "$(holding_pid)" = "$HOLDER" ]
  kill -STOP "$HOLDER"
  # The signal is delivered after kill returns.
  wait_until stopped "$HOLDER"
}

stopped() { [ "$(cut -d' ' -f3 "/proc/$1/stat")" = T ]; }

# A process of the same user with the lock file open read-only and a read
# lock on it: HOLDER is its pid.
read_only_holder() {
  coproc READER { exec python3 "$LOCK_HOLDER" hold "$(lock_file)"; }
  HOLDER=$READER_PID
  local line
  read -r line <&"${READER[0]}"
  [ "$line" = held ]
}

@test "an apply behind another holder fails at once, naming it; a dry run reads on" {
  for holder in stopped_apply read_only_holder; do
    rm -f "$BATS_TEST_TMPDIR/codes"
    "$holder"
    local name=kelvanectl state=', stopped'
    [ "$holder" = stopped_apply ] || { name=python3 state=''; }
    run -75 --separate-stderr kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
    [[ "$stderr" =~ ^"kelvanectl: another apply is changing the lists: the lock is held by process $HOLDER ($name$state), started "[0-9]{4}-[0-9]{2}-[0-9]{2}" "[0-9:]{8}" ".*"; --lock-timeout DURATION waits for it: nothing was sent"$ ]] ||
      { echo "$stderr"; return 1; }
    run -75 --separate-stderr kelvanectl apply --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
    [[ "$output" == '{"command":"apply","status":"locked","message":"another apply is changing the lists: the lock is held by process '"$HOLDER"* ]]
    [[ "$output" == *'"exit":75}' ]]
    run -2 kelvanectl apply --dry-run --detailed-exitcode "$BATS_TEST_TMPDIR/policy.toml"
    [[ "$output" == *"object $LOCKED: would be added"* ]]
    kill -KILL "$HOLDER"
    wait "$HOLDER" || true
    HOLDER=
  done
  run -0 kelvanectl object list
  [[ "$output" != *"$LOCKED"* ]]
}

@test "a descriptor open on the lock file without a lock holds nothing up" {
  exec 8<"$(lock_file)"
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  exec 8<&-
  run -0 kelvanectl object remove --code-stdin "$LOCKED" <<<"$CODE"
}

@test "--lock-timeout waits for the holder, says for whom, and gives up when it is over" {
  read_only_holder
  run -75 --separate-stderr kelvanectl apply --lock-timeout 200ms --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  [ "${stderr_lines[0]}" = "kelvanectl: waiting for another kelvanectl apply to finish: the lock is held by ${stderr_lines[0]#*held by }" ]
  [[ "${stderr_lines[0]}" == *"process $HOLDER (python3), started "* ]]
  [[ "${stderr_lines[1]}" == "kelvanectl: the lock is still held after 200ms by process $HOLDER (python3), started "*": nothing was sent" ]]

  kelvanectl apply --lock-timeout 1m --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE" \
    >"$BATS_TEST_TMPDIR/out" 2>"$BATS_TEST_TMPDIR/err" &
  local apply=$!
  wait_until grep -q 'waiting for another kelvanectl apply to finish' "$BATS_TEST_TMPDIR/err"
  eval "exec ${READER[1]}>&-"
  wait "$apply"
  HOLDER=
  [[ "$(cat "$BATS_TEST_TMPDIR/out")" == *"object $LOCKED: put under control"* ]]
  run -0 kelvanectl object remove --code-stdin "$LOCKED" <<<"$CODE"
}

@test "two applies at once with --lock-timeout both succeed" {
  local first second
  kelvanectl apply --lock-timeout 1m --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE" >/dev/null 2>&1 &
  first=$!
  kelvanectl apply --lock-timeout 1m --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE" >/dev/null 2>&1 &
  second=$!
  wait "$first"
  wait "$second"
  run -0 kelvanectl apply --dry-run --detailed-exitcode "$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl object remove --code-stdin "$LOCKED" <<<"$CODE"
}

@test "--lock-timeout takes a duration, and only for apply" {
  for wrong in 5x -1s 1.5s s 9999999999h; do
    run -64 kelvanectl apply --lock-timeout "$wrong" "$BATS_TEST_TMPDIR/policy.toml"
    [[ "${lines[0]}" == "kelvanectl: --lock-timeout takes a duration such as 30s, 5m or 0, up to a week, not $wrong" ]]
  done
  run -64 kelvanectl object list --lock-timeout 5s
  [ "${lines[0]}" = "kelvanectl: object list takes no --lock-timeout" ]
  run -0 kelvanectl apply --lock-timeout 0 --dry-run "$BATS_TEST_TMPDIR/policy.toml"
}
