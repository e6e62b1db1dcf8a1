# Authorization codes: the no-echo prompt, --code-stdin, and where a code
# must never show.
load kelvaned

prompt() { python3 "$BATS_TEST_DIRNAME/pty_session.py" "$@"; }

@test "a new code is asked twice without echo and is used when both match" {
  run -0 prompt 'New authorization code: ' "$CODE" 'Repeat the new authorization code: ' "$CODE" \
    -- "${KELVANECTL_LINE[@]}" object add /prompted/ok
  [ "$output" = 'New authorization code: 
Repeat the new authorization code: 
/prompted/ok: put under control
echo: on' ]
}

@test "new codes that differ are refused, and nothing is sent" {
  run -65 prompt 'New authorization code: ' "$CODE" 'Repeat the new authorization code: ' 'other' \
    -- "${KELVANECTL_LINE[@]}" process add /prompted/differ
  [ "$output" = 'New authorization code: 
Repeat the new authorization code: 
kelvanectl: the two new authorization codes differ
echo: on' ]
  run -0 kelvanectl process list
  [ "$output" = 'Trusted processes: none' ]
}

@test "Ctrl-C at the prompt ends the tool with the echo restored" {
  run -130 prompt 'Current authorization code: ' '^C' -- "${KELVANECTL_LINE[@]}" object rekey /prompted/x
  [ "${lines[-1]}" = 'echo: on' ]
}

@test "without a terminal to ask, the tool says how to give the code" {
  run -66 setsid -w "${KELVANECTL_LINE[@]}" object remove /x </dev/null
  [ "$output" = 'kelvanectl: no terminal to ask for the authorization code; give it on standard input with --code-stdin' ]
}

@test "a code read with --code-stdin is in neither the command line nor the environment" {
  local fifo="$BATS_TEST_TMPDIR/stdin"
  mkfifo "$fifo"
  "${KELVANECTL_LINE[@]}" object add --code-stdin /hidden/code <"$fifo" >"$BATS_TEST_TMPDIR/out" 2>&1 &
  local pid=$!
  printf '%s\n' "$CODE" >"$fifo"
  sleep 0.5  # the code has been read; the request waits its settle delay
  tr '\0' '\n' <"/proc/$pid/cmdline" >"$BATS_TEST_TMPDIR/cmdline"
  tr '\0' '\n' <"/proc/$pid/environ" >"$BATS_TEST_TMPDIR/environ"
  wait "$pid"

  grep -qx -- '--code-stdin' "$BATS_TEST_TMPDIR/cmdline"  # the right process was looked at
  ! grep -qF "$CODE" "$BATS_TEST_TMPDIR/cmdline" "$BATS_TEST_TMPDIR/environ" "$BATS_TEST_TMPDIR/out"
  [ "$(cat "$BATS_TEST_TMPDIR/out")" = '/hidden/code: put under control' ]
}

@test "standard input without a code, or an empty new code, sends nothing" {
  run -66 kelvanectl object remove --code-stdin /x </dev/null
  [ "$output" = 'kelvanectl: no authorization code given' ]

  run -65 kelvanectl object add --code-stdin /x <<<''
  [ "$output" = 'kelvanectl: an empty authorization code cannot be chosen' ]

  run -65 kelvanectl object add --code-stdin /x <<<'😀'
  [ "$output" = 'kelvanectl: the new authorization code holds characters that code page 936 (GBK) cannot hold' ]
}
