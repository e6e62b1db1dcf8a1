# kelvanectl object: add, list, rekey and remove against a real kelvaned.
load ../../support/kelvaned

@test "object add puts a path under control once; object list shows it in UTF-8" {
  run -0 kelvanectl object list
  [ "$output" = 'Controlled objects: none' ]

  run -0 --separate-stderr kelvanectl object add --code-stdin '/srv/报告.doc' <<<"$CODE"
  [ "$output" = '/srv/报告.doc: put under control' ]

  # Another code: the same request again draws the first one's nonce once in
  # 255 times, and the driver then refuses it as a replay.
  run -2 --separate-stderr kelvanectl --json object add --code-stdin '/srv/报告.doc' <<<'another code'
  [ "$output" = '{"command":"object add","results":[{"path":"/srv/报告.doc","status":"exists","result":3,"message":"already under control"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]

  run -0 kelvanectl object list
  [ "$output" = $'Controlled objects (1):\n  /srv/报告.doc' ]

  run -0 kelvanectl object list --json
  [ "$output" = '{"command":"object list","status":"listed","message":"the driver answered","count":1,"entries":["/srv/报告.doc"]}' ]
}

@test "object rekey needs the current code, and afterwards only the new one removes" {
  run -0 kelvanectl object add --code-stdin /srv/rekeyed <<<"$CODE"

  run -4 kelvanectl object rekey --code-stdin /srv/rekeyed <<<$'wrong\nnew code'
  [ "$output" = '/srv/rekeyed: wrong authorization code' ]

  run -0 kelvanectl --json object rekey --code-stdin /srv/rekeyed <<<"$CODE"$'\nnew code'
  [ "$output" = '{"command":"object rekey","results":[{"path":"/srv/rekeyed","status":"rekeyed","result":1,"message":"authorization code changed"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]

  run -1 kelvanectl object remove --code-stdin /srv/rekeyed <<<"$CODE"
  [ "$output" = '/srv/rekeyed: refused by the driver: wrong authorization code, or not under control; the list still shows the path under control' ]

  run -0 kelvanectl --json object remove --code-stdin /srv/rekeyed <<<'new code'
  [ "$output" = '{"command":"object remove","results":[{"path":"/srv/rekeyed","status":"removed","result":1,"message":"released from control"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]
}

@test "object rekey of a path not under control finds no such object" {
  run -3 kelvanectl object rekey --code-stdin /srv/never <<<$'old\nnew'
  [ "$output" = '/srv/never: no such controlled object' ]

  run -3 kelvanectl --json object rekey --code-stdin /srv/never <<<$'old\nnew'
  [ "$output" = '{"command":"object rekey","results":[{"path":"/srv/never","status":"missing","result":3,"message":"no such controlled object"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]
}

@test "object rekey reads two lines from standard input: a single one is not enough" {
  run -66 kelvanectl object rekey --code-stdin /srv/never <<<'only one'
  [ "$output" = 'kelvanectl: no new authorization code given' ]
}
