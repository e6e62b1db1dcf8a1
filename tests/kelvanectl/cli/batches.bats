# Batches from a file: a progress line per path, a summary, one code for
# all; Ctrl-C after the current request; nothing sent when a path is bad.
load ../../support/kelvaned

@test "a batch adds every path under one code, with a progress line each and a summary" {
  printf '%s\n' /batch/一 /batch/二 >"$BATS_TEST_TMPDIR/paths"
  run -0 --separate-stderr kelvanectl object add --code-stdin --from "$BATS_TEST_TMPDIR/paths" /batch/三 <<<"$CODE"
  [ "$output" = '[1/3] /batch/三: put under control
[2/3] /batch/一: put under control
[3/3] /batch/二: put under control
Processed 3 paths: 3 done, 0 failed' ]

  # The one code removes them all; with --json the progress lines go to
  # standard error and the document alone to standard output.
  printf '%s\n' /batch/三 /batch/一 /batch/二 >"$BATS_TEST_TMPDIR/paths"
  run -0 --separate-stderr kelvanectl --json object remove --code-stdin \
    --from "$BATS_TEST_TMPDIR/paths" <<<"$CODE"
  [ "$stderr" = '[1/3] /batch/三: released from control
[2/3] /batch/一: released from control
[3/3] /batch/二: released from control' ]
  [ "$output" = '{"command":"object remove","results":[{"path":"/batch/三","status":"removed","result":1,"message":"released from control"},{"path":"/batch/一","status":"removed","result":1,"message":"released from control"},{"path":"/batch/二","status":"removed","result":1,"message":"released from control"}],"summary":{"total":3,"processed":3,"done":3,"failed":0,"stopped":null}}' ]
}

@test "a batch stops at the first failure unless it keeps going" {
  run -0 --separate-stderr kelvanectl exempt add /keep/b

  run -2 --separate-stderr kelvanectl exempt add /keep/b /keep/c
  [ "$output" = '[1/2] /keep/b: already a non-controlled directory
Processed 1 of 2 paths: 0 done, 1 failed, 1 not processed (stopped at the first failure; --keep-going goes on)' ]

  run -2 --separate-stderr kelvanectl exempt add --keep-going /keep/b /keep/c
  [ "$output" = '[1/2] /keep/b: already a non-controlled directory
[2/2] /keep/c: added to the non-controlled directories
Processed 2 paths: 1 done, 1 failed' ]
}

@test "Ctrl-C stops a batch cleanly after the current request" {
  printf '/interrupted/%s\n' 1 2 3 4 5 6 >"$BATS_TEST_TMPDIR/paths"
  local progress="$BATS_TEST_TMPDIR/progress"
  mkfifo "$progress"
  "${KELVANECTL_LINE[@]}" exempt add --from "$BATS_TEST_TMPDIR/paths" >"$progress" 2>/dev/null &
  local pid=$! out first
  # Ctrl-C once the first path is done and the batch goes on.
  exec {out}<"$progress"
  IFS= read -r -t 30 first <&"$out"
  [ "$first" = '[1/6] /interrupted/1: added to the non-controlled directories' ]
  kill -INT "$pid"
  local rest status=0
  rest=$(cat <&"$out")
  exec {out}<&-
  wait "$pid" || status=$?
  [ "$status" -eq 130 ]

  # The request under way was finished, and nothing after it was sent.
  local summary processed
  summary=$(tail -n 1 <<<"$rest")
  [[ "$summary" =~ ^Processed\ ([1-5])\ of\ 6\ paths:\ ([1-5])\ done,\ 0\ failed,\ [1-5]\ not\ processed\ \(interrupted\)$ ]]
  processed=${BASH_REMATCH[1]}
  [ "${BASH_REMATCH[2]}" = "$processed" ]
  run -0 kelvanectl exempt list
  [ "$(grep -c '/interrupted/' <<<"$output")" = "$processed" ]
}

@test "a path the code page cannot hold is refused before anything is sent" {
  # Where no driver answers at all, the path is refused all the same.
  KELVANE_ROOT="$BATS_TEST_TMPDIR/nowhere" run -65 kelvanectl exempt add '/srv/😀'
  [ "$output" = 'kelvanectl: /srv/😀 holds the character 😀 (U+1F600), which GBK cannot hold
kelvanectl: nothing was sent' ]
}

@test "a batch with any path that cannot be sent sends none of them" {
  local long
  long=/long/$(printf '长%.0s' $(seq 126))
  printf '%s\n' /refused/good '/refused/😀' "$long" $'/refused/\xff' $'/refused/\e[2Jx' \
    >"$BATS_TEST_TMPDIR/paths"
  run -65 kelvanectl exempt add --from "$BATS_TEST_TMPDIR/paths"
  [ "$output" = "kelvanectl: $BATS_TEST_TMPDIR/paths:2: /refused/😀 holds the character 😀 (U+1F600), which GBK cannot hold
kelvanectl: $BATS_TEST_TMPDIR/paths:3: $long is too long in GBK: 258 bytes, more than 255
kelvanectl: $BATS_TEST_TMPDIR/paths:4: \$'/refused/\\xff' is not UTF-8 text
kelvanectl: $BATS_TEST_TMPDIR/paths:5: \$'/refused/\\e[2Jx' holds a control character
kelvanectl: nothing was sent" ]

  # Not even the good path on the first line went to the driver.
  run -0 kelvanectl exempt list
  [[ "$output" != *'/refused/good'* ]]
}
