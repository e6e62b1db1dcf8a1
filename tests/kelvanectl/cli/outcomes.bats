# Honest outcomes: a driver that stalls gives no answer, not an answer
# that was not recognised; a list that could not be read shows nothing.
load ../../support/kelvaned

# Stops kelvaned and waits until the system shows it stopped.
stall_kelvaned() {
  local pid
  pid=$(cat "$BATS_FILE_TMPDIR/kelvaned.pid")
  kill -STOP "$pid"
  until [ "$(awk '{print $3}' "/proc/$pid/stat")" = T ]; do :; done
}

resume_kelvaned() { kill -CONT "$(cat "$BATS_FILE_TMPDIR/kelvaned.pid")"; }
# A stopped daemon would not end at the end of the file.
teardown() { resume_kelvaned; }

@test "a driver that stalls gives no answer and exit 69, bounded by the device timeout" {
  stall_kelvaned
  # Sent, and no answer came within the device timeout: not "not recognised".
  run -69 --separate-stderr kelvanectl --json exempt add /stalled
  [ "$output" = '{"command":"exempt add","results":[{"path":"/stalled","status":"no-answer","result":3,"message":"no answer from the driver within the device timeout: the outcome is unknown"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]
  [[ "$stderr" == *"kelvanectl: looked for the driver at $KELVANE_ROOT/dev/Kelvane: a driver takes connections there"* ]]

  # A batch of adds reads its list first: none came, so nothing was sent.
  run -69 --separate-stderr kelvanectl exempt add /stalled/a /stalled/b
  [[ "$stderr" == *'kelvanectl: the list could not be read: nothing was sent'* ]]

  # A sealed request gets no challenge.
  run -69 --separate-stderr kelvanectl object remove --code-stdin /stalled <<<"$CODE"
  [ "$output" = '/stalled: no answer from the driver within the device timeout: the outcome is unknown' ]

  # The list call gives an empty snapshot: that is no list, not "none".
  run -69 --separate-stderr kelvanectl exempt list
  [ "$output" = '' ]
  [[ "$stderr" == 'kelvanectl: no answer from the driver, or the list file could not be written into the system directory'* ]]
}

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
