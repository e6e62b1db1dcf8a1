# A driver that stalls with its backlog full takes no connection: every
# command gives up after one device timeout, and says so.
load ../../support/kelvaned
load stalled_driver

@test "a stalled driver whose backlog is full: every command exits 69 within the device timeout" {
  stall_kelvaned
  coproc FILL { exec python3 "$BATS_TEST_DIRNAME/fill_backlog.py" "$KELVANE_ROOT/dev/Kelvane"; }
  local held
  read -r held <&"${FILL[0]}"
  [ "$held" -gt 0 ]
  local full="kelvanectl: looked for the driver at $KELVANE_ROOT/dev/Kelvane: a driver listens there, but takes no connections: its backlog is full (it stalls, or is overloaded)"
  # One device timeout for the connect, and then nothing more: the guard
  # kills a command that waits for a second one, or for ever.
  bounded() { timeout 9 "${KELVANECTL_LINE[@]}" "$@"; }

  run -69 --separate-stderr bounded exempt list
  [ "$output" = '' ]
  [[ "$stderr" == *"$full" ]]

  run -69 --separate-stderr bounded --json exempt add /stalled
  [ "$output" = '{"command":"exempt add","results":[{"path":"/stalled","status":"no-answer","result":0,"message":"no answer from the driver within the device timeout: the outcome is unknown"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]

  run -69 --separate-stderr bounded object add --code-stdin /stalled < <(printf '%s\n%s\n' "$CODE" "$CODE")
  [ "$output" = '/stalled: no answer from the driver within the device timeout: the outcome is unknown' ]
  [[ "$stderr" == *"$full" ]]

  run -69 --separate-stderr bounded status
  [ "${lines[0]}" = 'not-answering: no answer from the driver, or the list file could not be written into the system directory' ]
  [[ "$stderr" == *"$full" ]]

  exec {FILL[1]}>&-
  wait "$FILL_PID"
}
