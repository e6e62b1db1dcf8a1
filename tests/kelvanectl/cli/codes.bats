# Authorization codes: the no-echo prompt, --code-stdin, and where a code
# must never show.
load ../../support/kelvaned

prompt() { python3 "$BATS_TEST_DIRNAME/pty_session.py" "$@"; }

# What the terminal shows while a single request waits for its verdict: a
# line that is then blanked out.
waiting=$'Waiting for the driver\'s verdict (about a second)...\r'"$(printf '%52s' '')"$'\r'

@test "a new code is asked twice without echo and is used when both match" {
  run -0 prompt 'New authorization code: ' "$CODE" 'Repeat the new authorization code: ' "$CODE" \
    -- "${KELVANECTL_LINE[@]}" object add "$BATS_TEST_TMPDIR"
  [ "$output" = "New authorization code: 
Repeat the new authorization code: 
$waiting$BATS_TEST_TMPDIR: put under control
echo: on" ]
}

@test "Ctrl-Z at the hidden prompt gives the shell its echo back; fg hides the typing again" {
  run -0 prompt 'New authorization code: ' '^Z' 'New authorization code: ' "$CODE" \
    'Repeat the new authorization code: ' "$CODE" \
    -- "${KELVANECTL_LINE[@]}" process add --quiet "$BATS_TEST_TMPDIR"
  [[ "$output" == *$'stopped: echo on\ncontinued: echo off\necho: on' ]]
  [[ "$output" != *"$CODE"* ]]
  run -0 kelvanectl process remove --code-stdin "$BATS_TEST_TMPDIR" <<<"$CODE"
}

@test "a repetition that differs is asked again, three times at most" {
  run -0 prompt 'New authorization code: ' "$CODE" 'Repeat the new authorization code: ' 'other' \
    'New authorization code: ' "$CODE" 'Repeat the new authorization code: ' "$CODE" \
    -- "${KELVANECTL_LINE[@]}" process add --quiet "$BATS_TEST_TMPDIR"
  [ "$output" = 'New authorization code: 
Repeat the new authorization code: 
The two codes differ; try again.
New authorization code: 
Repeat the new authorization code: 
echo: on' ]

  local differs=('New authorization code: ' "$CODE" 'Repeat the new authorization code: ' 'other')
  run -65 prompt "${differs[@]}" "${differs[@]}" "${differs[@]}" \
    -- "${KELVANECTL_LINE[@]}" process add /prompted/differ
  [ "${lines[-2]}" = 'kelvanectl: the two new authorization codes differed 3 times' ]
  [ "${lines[-1]}" = 'echo: on' ]
  run -0 kelvanectl process list
  [ "$output" = "Trusted processes (1):
  $BATS_TEST_TMPDIR" ]
}

@test "an empty new code is refused before its repetition is asked" {
  run -65 prompt 'New authorization code: ' '' -- "${KELVANECTL_LINE[@]}" object add /
  [ "$output" = 'New authorization code: 
kelvanectl: an empty authorization code cannot be chosen
echo: on' ]
}

@test "Ctrl-C at the prompt ends the tool with the echo restored" {
  run -130 prompt 'Current authorization code: ' '^C' -- "${KELVANECTL_LINE[@]}" object rekey /prompted/x
  [ "${lines[-1]}" = 'echo: on' ]
}

@test "without a terminal to ask, the tool says how to give the code" {
  run -66 setsid -w "${KELVANECTL_LINE[@]}" object remove /x </dev/null
  [ "$output" = 'kelvanectl: no terminal to ask for the authorization code; give it on standard input with --code-stdin' ]
}

@test "a code read with --code-stdin is used and shown nowhere in the output" {
  run -0 kelvanectl object add --code-stdin "$BATS_TEST_TMPDIR" <<<"$CODE"
  [ "$output" = "$BATS_TEST_TMPDIR: put under control" ]
  grep -qF "$BATS_TEST_TMPDIR" "$KELVANE_ROOT/driver.state"
}

@test "standard input without a code, or an empty new code, sends nothing" {
  run -66 kelvanectl object remove --code-stdin /x </dev/null
  [ "$output" = 'kelvanectl: no authorization code given' ]

  run -65 kelvanectl object add --code-stdin / <<<''
  [ "$output" = 'kelvanectl: an empty authorization code cannot be chosen' ]

  run -65 kelvanectl object add --code-stdin / <<<'😀'
  [ "$output" = 'kelvanectl: the new authorization code holds characters that GBK cannot hold' ]
}

@test "a code holding a NUL byte is refused, not cut short, and nothing is sent" {
  for code in 'abc\0Long-Secret-Tail' '\0Long-Secret'; do
    run -65 kelvanectl object add --code-stdin "$BATS_TEST_TMPDIR" < <(printf "$code\n")
    [ "$output" = 'kelvanectl: the new authorization code holds a NUL byte, which would cut it short' ]
    run -65 kelvanectl object remove --code-stdin "$BATS_TEST_TMPDIR" < <(printf "$code\n")
    [ "$output" = 'kelvanectl: the authorization code holds a NUL byte, which would cut it short' ]
  done
  ! grep -qF "$BATS_TEST_TMPDIR" "$KELVANE_ROOT/driver.state"
}

@test "a path holding a NUL byte in a --from file is refused" {
  printf '/nul/first\n/nul/a\0b\n' >"$BATS_TEST_TMPDIR/paths"
  run -65 kelvanectl exempt add --from "$BATS_TEST_TMPDIR/paths"
  [[ "$output" == *'holds a NUL byte'* ]]
  ! grep -qF /nul/ "$KELVANE_ROOT/driver.state"
}

@test "a tool holding a code dumps no core, keeps no wide copy, shows it in no argument or variable, lets only root read it" {
  cd "$BATS_TEST_TMPDIR"
  # The current code read and converted, the tool waits for the new one.
  run -0 python3 "$BATS_TEST_DIRNAME/held_code.py" "$CODE" \
    "${KELVANECTL_LINE[@]}" object rekey --code-stdin "$BATS_TEST_TMPDIR"
  [ "${lines[0]}" = 'core limit 0' ]
  [ "${lines[1]}" = 'memory owner root' ]  # not dumpable: /proc/PID/mem is root's
  [[ "${lines[2]}" =~ ^'in command line 0 in environment '(0|unreadable)$ ]]
  # iconv's own buffers held the code as UCS-4 until they were overwritten.
  if [ "$(id -u)" -eq 0 ] && [ "${KELVANE_SANITIZED:-0}" != 1 ]; then
    [ "${lines[3]}" = 'wide copies 0' ]
  fi
  [ "${lines[4]}" = 'signal 3 no core' ]
  ! ls core* 2>/dev/null
}
