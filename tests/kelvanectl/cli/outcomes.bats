# Honest outcomes: a driver that stalls gives no answer, not an answer
# that was not recognised; a list that could not be read shows nothing.
load ../../support/kelvaned
load stalled_driver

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
