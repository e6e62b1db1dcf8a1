# kelvanectl process and exempt: add, list and remove against a real kelvaned.
load ../../support/kelvaned

@test "process add admits a program once; process remove needs its code" {
  run -0 --separate-stderr kelvanectl process add --code-stdin /usr/bin/编辑器 <<<"$CODE"
  [ "$output" = '/usr/bin/编辑器: admitted as a trusted process' ]

  # Another code: the same request again draws the first one's nonce once in
  # 255 times, and the driver then refuses it as a replay.
  run -2 --separate-stderr kelvanectl --json process add --code-stdin /usr/bin/编辑器 <<<'another code'
  [ "$output" = '{"command":"process add","results":[{"path":"/usr/bin/编辑器","status":"exists","result":3,"message":"already a trusted process"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]

  run -0 kelvanectl process list
  [ "$output" = $'Trusted processes (1):\n  /usr/bin/编辑器' ]

  run -1 kelvanectl process remove --code-stdin /usr/bin/编辑器 <<<'wrong'
  [ "$output" = '/usr/bin/编辑器: not removed: wrong authorization code, not a trusted process, or an answer not recognised; the list still shows the path as a trusted process' ]

  run -0 kelvanectl --json process remove --code-stdin /usr/bin/编辑器 <<<"$CODE"
  [ "$output" = '{"command":"process remove","results":[{"path":"/usr/bin/编辑器","status":"removed","result":1,"message":"no longer a trusted process"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]

  run -0 kelvanectl --json process list
  [ "$output" = '{"command":"process list","status":"listed","message":"the driver answered","count":0,"entries":[]}' ]
}

@test "exempt add and remove take no code" {
  run -0 --separate-stderr kelvanectl exempt add /var/cache/临时
  [ "$output" = '/var/cache/临时: added to the non-controlled directories' ]

  run -2 --separate-stderr kelvanectl --json exempt add /var/cache/临时
  [ "$output" = '{"command":"exempt add","results":[{"path":"/var/cache/临时","status":"exists","result":2,"message":"already a non-controlled directory"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]

  run -0 kelvanectl --json exempt list
  [ "$output" = '{"command":"exempt list","status":"listed","message":"the driver answered","count":1,"entries":["/var/cache/临时"]}' ]

  run -0 kelvanectl --json exempt remove /var/cache/临时
  [ "$output" = '{"command":"exempt remove","results":[{"path":"/var/cache/临时","status":"removed","result":1,"message":"removed from the non-controlled directories"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]

  # The driver's answer covers both; the list read afterwards tells.
  run -3 kelvanectl exempt remove /var/cache/临时
  [ "$output" = '/var/cache/临时: not removed: not a non-controlled directory, or the driver'"'"'s answer was not recognised; the list does not show the path as a non-controlled directory' ]

  # A script that only wants the directory gone counts that as done.
  run -0 kelvanectl --json exempt remove --idempotent /var/cache/临时
  [ "$output" = '{"command":"exempt remove","results":[{"path":"/var/cache/临时","status":"unchanged","result":2,"message":"not removed: not a non-controlled directory, or the driver'"'"'s answer was not recognised; the list does not show the path as a non-controlled directory"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]

  run -0 kelvanectl exempt list
  [ "$output" = 'Non-controlled directories: none' ]
}

@test "a path named twice in one command is sent once, and warned of once" {
  cd "$BATS_TEST_TMPDIR"
  local twice=$BATS_TEST_TMPDIR/两次
  # The same path as typed twice, and once relative: each form is one request.
  run -0 --separate-stderr kelvanectl --json exempt add "$twice" 两次 "$twice"
  [ "$output" = '{"command":"exempt add","results":[{"path":"'"$twice"'","status":"added","result":1,"message":"added to the non-controlled directories"}],"summary":{"total":1,"processed":1,"done":1,"failed":0,"stopped":null}}' ]
  [ "$stderr" = "kelvanectl: warning: $twice does not exist; it is sent all the same" ]
  run -0 kelvanectl exempt remove "$twice" "$twice"
  [ "$output" = "$twice: removed from the non-controlled directories" ]
}

@test "a list file that cannot be written is told apart from a driver that does not answer" {
  chmod 0770 "$KELVANE_ROOT/system32"
  run -73 --separate-stderr kelvanectl exempt list
  [ "$output" = '' ]
  [[ "$stderr" == *"another user could change $KELVANE_ROOT/system32 or a folder above it"* ]]
  run -73 --separate-stderr kelvanectl --json status
  [[ "$output" == '{"command":"status","status":"export-blocked",'* ]]
  printf '[[exempt]]\npath = "/srv/x"\n' >"$BATS_TEST_TMPDIR/p.toml"
  run -73 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/p.toml"
  [[ "$stderr" == *"another user could change"* ]]
  chmod 0700 "$KELVANE_ROOT/system32"

  # Every temporary name held by another process, as a list call holds one.
  for digit in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do
    : >"$KELVANE_ROOT/system32/notctrl.tmp$digit"
  done
  (
    cd "$KELVANE_ROOT/system32"
    exec {a}<notctrl.tmp0 {b}<notctrl.tmp1 {c}<notctrl.tmp2 {d}<notctrl.tmp3 \
      {e}<notctrl.tmp4 {f}<notctrl.tmp5 {g}<notctrl.tmp6 {h}<notctrl.tmp7 \
      {i}<notctrl.tmp8 {j}<notctrl.tmp9 {k}<notctrl.tmpa {l}<notctrl.tmpb \
      {m}<notctrl.tmpc {n}<notctrl.tmpd {o}<notctrl.tmpe {p}<notctrl.tmpf
    for fd in $a $b $c $d $e $f $g $h $i $j $k $l $m $n $o $p; do flock -x "$fd"; done
    echo held >"$BATS_TEST_TMPDIR/held"
    # Holds the locks until the test kills it; 60 s bounds a test that fails.
    exec sleep 60
  ) &
  holder=$!
  until [ -e "$BATS_TEST_TMPDIR/held" ]; do sleep 0.05; done  # polls for the file
  run -73 --separate-stderr kelvanectl exempt list
  kill "$holder"
  [[ "$stderr" == *"another process holds every temporary file of the list"* ]]
  run -0 kelvanectl exempt list
}

@test "another user's driver is no folder to mend" {
  [ "$(id -u)" = 0 ] || skip "needs root to run as another user"
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  as_nobody test -x "$KELVANECTL" -a -r "$KELVANE_LIBRARY" || skip "the build is not nobody's to run"
  run -69 --separate-stderr as_nobody "${KELVANECTL_LINE[@]}" --json status
  [[ "$output" == '{"command":"status","status":"not-answering",'* ]]
  [[ "$stderr" == *"$KELVANE_ROOT/dev/Kelvane: cannot look there: Permission denied"* ]]
  [[ "$stderr" != *"chmod"* ]]
  run -69 --separate-stderr as_nobody "${KELVANECTL_LINE[@]}" exempt list
  [[ "$stderr" != *"another user could change"* ]]
}
