# kelvanectl apply: the lists made to match a TOML file, sending only what
# is missing; a plan that sends nothing; drift, --prune and its guards; the
# policy file's own errors.
load ../../support/kelvaned

policy() {
  cat >"$BATS_TEST_TMPDIR/policy.toml" <<'TOML'
[[object]]
path = '/srv/报告.doc'
label = "finance"

[[process]]
path = '/usr/bin/backup'
label = "backup"

[[exempt]]
path = '/tmp/缓存'
TOML
}

codes() { printf '%s\n' "finance=$CODE" 'backup=backup code'; }

@test "a dry run reads the lists, prints the plan and sends nothing" {
  policy
  local before
  before=$(od -An -tx1 "$KELVANE_ROOT/driver.state" 2>/dev/null || echo none)
  run -0 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/policy.toml"
  [ "$output" = "object /srv/报告.doc: would be added
process /usr/bin/backup: would be added
exempt /tmp/缓存: would be added
Plan: 3 to add, 0 to prune, 0 drift, 0 unchanged" ]
  run -2 --separate-stderr kelvanectl apply --dry-run --detailed-exitcode --json "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == '{"command":"apply","changed":true,"dry_run":true,"plan":{"add":3,"prune":0,"drift":0,"rekey":0,"unchanged":0},'* ]]
  [ "$(od -An -tx1 "$KELVANE_ROOT/driver.state" 2>/dev/null || echo none)" = "$before" ]
}

@test "a dry run with --code-stdin fails where the run would: a label without a code" {
  policy
  run -65 --separate-stderr kelvanectl apply --dry-run --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  [ "${stderr_lines[-1]}" = "kelvanectl: no code given for the label backup ($BATS_TEST_TMPDIR/policy.toml:5): nothing was sent" ]
  run -1 kelvanectl apply --dry-run --detailed-exitcode --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
}

@test "apply adds what is missing; a second apply sends nothing and exits 0" {
  policy
  run -0 --separate-stderr kelvanectl apply --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == '{"command":"apply","changed":true,'* ]]
  [[ "$output" == *'"summary":{"total":3,"sent":3,"changed":3,"unchanged":0,"drift":0,"failed":0,"refused":0,"not_tried":0,"stopped":null}}' ]]

  local state
  state=$(od -An -tx1 "$KELVANE_ROOT/driver.state")
  run -0 --separate-stderr kelvanectl apply --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == '{"command":"apply","changed":false,'* ]]
  [[ "$output" == *'"summary":{"total":3,"sent":0,"changed":0,"unchanged":3,"drift":0,"failed":0,"refused":0,"not_tried":0,"stopped":null}}' ]]
  [ "$(od -An -tx1 "$KELVANE_ROOT/driver.state")" = "$state" ]
  run -0 kelvanectl apply --dry-run --detailed-exitcode "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == *'Plan: 0 to add, 0 to prune, 0 drift, 3 unchanged' ]]

  # The code is the one given for the label.
  run -0 kelvanectl process remove --code-stdin /usr/bin/backup <<<'backup code'
}

@test "entries beyond the file are drift; --prune removes those whose code is given" {
  policy
  run -0 kelvanectl exempt add /tmp/extra
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == *'exempt /tmp/extra: drift: in the list, not in the file (--prune removes it)'* ]]
  run -2 kelvanectl apply --dry-run --prune --detailed-exitcode "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == *'exempt /tmp/extra: drift: would be pruned'*'Plan: 0 to add, 1 to prune, 0 drift, 3 unchanged' ]]

  # A pruned entry is changed, and no longer drift.
  run -0 kelvanectl apply --prune --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == *'exempt /tmp/extra: removed from the non-controlled directories'* ]]
  [[ "$output" == *': 1 changed, 3 unchanged, 0 drift, 0 failed' ]]
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/extra'* ]]
}

@test "a label without a code, or a file that is not the lists, sends nothing" {
  policy
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  [ "${lines[-1]}" = "kelvanectl: no code given for the label backup ($BATS_TEST_TMPDIR/policy.toml:5): nothing was sent" ]

  printf '[[objects]]\npath = "/x"\n' >"$BATS_TEST_TMPDIR/wrong.toml"
  run -65 kelvanectl apply "$BATS_TEST_TMPDIR/wrong.toml"
  [[ "$output" == "kelvanectl: $BATS_TEST_TMPDIR/wrong.toml:1:3: no list objects: the lists are [[object]]"* ]]
}

@test "strays of a list are pruned with the code [prune] names, and that code alone" {
  policy
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  run -0 kelvanectl object add --code-stdin /srv/stray-a /srv/stray-b <<<'stray code'
  run -0 kelvanectl process add --code-stdin /usr/bin/stray <<<'stray code'

  # No label for processes: that stray stays, and says why.
  printf '[prune]\nobject = "strays"\n' >>"$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl apply --dry-run --prune "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == *'object /srv/stray-a: drift: would be pruned with the code of strays'* ]]
  [[ "$output" == *'process /usr/bin/stray: drift: not pruned: the file names no label whose code removes it ([prune] process = LABEL)'* ]]
  [[ "$output" == *'Plan: 0 to add, 2 to prune, 1 drift, 3 unchanged' ]]

  # A wrong code, from one worker: the first stray refused, the second not tried.
  run -1 --separate-stderr kelvanectl apply --prune --parallelism 1 --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes; echo 'strays=wrong')
  [[ "$output" == *'"path":"/srv/stray-b","action":"prune","status":"not-tried","message":"not tried: stopped at the first failure; --keep-going goes on"'* ]]
  [[ "$output" == *'"sent":1,"changed":0,"unchanged":3,"drift":3,"failed":1,"refused":1,"not_tried":1,"stopped":"failure"}}' ]]

  # The two strays removed: the unprunable process alone is left as drift.
  run -2 --separate-stderr kelvanectl apply --prune --detailed-exitcode --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes; echo 'strays=stray code')
  [[ "$output" == *'"path":"/srv/stray-a","action":"prune","status":"removed","message":"released from control"'*'"path":"/srv/stray-b","action":"prune","status":"removed"'* ]]
  [[ "$output" == *'"summary":{"total":6,"sent":2,"changed":2,"unchanged":3,"drift":1,"failed":0,'* ]]
  run -0 kelvanectl process list
  [[ "$output" == *'/usr/bin/stray'* ]]

  # Drift that cannot be pruned is no change: exit 0, run or planned.
  for dry in --dry-run ""; do
    run -0 kelvanectl apply --prune --detailed-exitcode $dry --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes; echo 'strays=stray code')
    [[ "$output" == *', 3 unchanged'* ]]
  done
  [[ "$output" == *': 0 changed, 3 unchanged, 1 drift, 0 failed' ]]
}

@test "an empty policy with --prune is refused unless --force, naming what it would remove" {
  run -0 kelvanectl exempt add /tmp/one /tmp/two
  : >"$BATS_TEST_TMPDIR/empty.toml"
  for dry in --dry-run ""; do
    run -65 kelvanectl apply --prune $dry "$BATS_TEST_TMPDIR/empty.toml"
    [[ "$output" == *"kelvanectl: exempt /tmp/one: drift: would be pruned
kelvanectl: exempt /tmp/two: drift: would be pruned"* ]]
    [[ "${lines[-1]}" == "kelvanectl: $BATS_TEST_TMPDIR/empty.toml names no entry: --prune would remove all "[0-9]*" entries above; --force removes them: nothing was sent" ]]
  done
  run -0 kelvanectl exempt list
  [[ "$output" == *'/tmp/one'*'/tmp/two'* ]]
  run -0 kelvanectl apply --prune --force "$BATS_TEST_TMPDIR/empty.toml"
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/one'* ]]
}

@test "a policy that is no regular file, too large, or unreadable is a message and 66 or 65" {
  mkdir "$BATS_TEST_TMPDIR/folder"
  run -66 kelvanectl apply "$BATS_TEST_TMPDIR/folder"
  [ "$output" = "kelvanectl: cannot read $BATS_TEST_TMPDIR/folder: it is a folder, not a policy file" ]
  mkfifo "$BATS_TEST_TMPDIR/fifo"
  run -66 kelvanectl apply "$BATS_TEST_TMPDIR/fifo"
  [ "$output" = "kelvanectl: cannot read $BATS_TEST_TMPDIR/fifo: it is no regular file" ]
  run -66 kelvanectl apply /dev/zero
  run -66 kelvanectl apply "$BATS_TEST_TMPDIR/none.toml"
  [[ "$output" == "kelvanectl: cannot read $BATS_TEST_TMPDIR/none.toml: "* ]]
  head -c 1048577 /dev/zero | tr '\0' '#' >"$BATS_TEST_TMPDIR/big.toml"
  run -65 kelvanectl apply "$BATS_TEST_TMPDIR/big.toml"
  [ "$output" = "kelvanectl: $BATS_TEST_TMPDIR/big.toml is larger than a policy may be (1 MiB)" ]
}

@test "LABEL=CODE: blanks round the label dropped, the code taken as it stands" {
  policy
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(echo 'finance = x'; echo 'backup=y')
  [ "${lines[-1]}" = "kelvanectl: line 1 of standard input: the code of finance begins or ends with a blank; write LABEL=CODE, the code as it stands" ]
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(echo 'finance=x '; echo 'backup=y')
  [[ "$output" == *'the code of finance begins or ends with a blank'* ]]
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(printf 'finance=a\0b\nbackup=y\n')
  [ "${lines[-1]}" = "kelvanectl: line 1 of standard input holds a NUL byte" ]

  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(echo " finance =$CODE"; echo 'backup=backup code')
  run -0 kelvanectl object remove --code-stdin /srv/报告.doc <<<"$CODE"
}

@test "apply warns of paths to add that do not exist, once nothing but the send is left" {
  printf '[[exempt]]\npath = "%s/none/"\n' "$BATS_TEST_TMPDIR" >"$BATS_TEST_TMPDIR/p.toml"
  run -0 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/p.toml"
  [ "$stderr" = "kelvanectl: warning: $BATS_TEST_TMPDIR/none does not exist; it would be sent all the same" ]
  run -0 --separate-stderr kelvanectl apply --dry-run --quiet "$BATS_TEST_TMPDIR/p.toml"
  [ -z "$stderr" ]

  # A run that fails before sending claims no send.
  printf '[[object]]\npath = "%s/gone"\nlabel = "finance"\n' "$BATS_TEST_TMPDIR" >>"$BATS_TEST_TMPDIR/p.toml"
  run -65 --separate-stderr kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/p.toml" </dev/null
  [[ "$stderr" == "kelvanectl: no code given for the label finance"* ]]
  run -66 --separate-stderr kelvanectl object add --code-stdin "$BATS_TEST_TMPDIR/gone" </dev/null
  [[ "$stderr" != *'does not exist'* ]]

  run -0 --separate-stderr kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/p.toml" <<<"finance=$CODE"
  [ "$stderr" = "kelvanectl: warning: $BATS_TEST_TMPDIR/gone does not exist; it is sent all the same
kelvanectl: warning: $BATS_TEST_TMPDIR/none does not exist; it is sent all the same" ]
  # An entry in the list already is not sent: no warning.
  run -0 --separate-stderr kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/p.toml" <<<"finance=$CODE"
  [ -z "$stderr" ]
  run -0 kelvanectl object remove --code-stdin "$BATS_TEST_TMPDIR/gone" <<<"$CODE"
}

@test "--rotate gives a label's entries a new code: objects re-keyed, processes added again" {
  policy
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  run -2 kelvanectl apply --dry-run --rotate finance --detailed-exitcode "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == *'object /srv/报告.doc: would be re-keyed: the new code of finance'* ]]
  [[ "$output" == *'Plan: 0 to add, 0 to prune, '*' unchanged, 1 to re-key' ]]

  # Its current code, then its new one; one alone, or the same twice, is refused.
  run -65 kelvanectl apply --rotate finance --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "${lines[-1]}" == "kelvanectl: the label finance is rotated: give its current code, then its new one, a line each: nothing was sent" ]]
  run -65 kelvanectl apply --rotate finance --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes; echo "finance=$CODE")
  [[ "${lines[-1]}" == "kelvanectl: line 3 of standard input: the new code of finance is its current one" ]]
  run -65 kelvanectl apply --rotate nobody --dry-run "$BATS_TEST_TMPDIR/policy.toml"
  [[ "${lines[-1]}" == "kelvanectl: no entry of $BATS_TEST_TMPDIR/policy.toml has the label nobody that --rotate names: nothing was sent" ]]

  run -2 kelvanectl apply --rotate finance --detailed-exitcode --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes; echo 'finance=rotated code')
  [[ "$output" == *'object /srv/报告.doc: authorization code changed'* ]]
  run -0 kelvanectl apply --dry-run --rotate backup "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$output" == *'process /usr/bin/backup: would be removed and added again, under the new code of backup'* ]]
  run -0 kelvanectl apply --rotate backup --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(echo 'finance=rotated code'; echo 'backup=backup code'; echo 'backup=new backup code')
  [[ "$output" == *'process /usr/bin/backup: admitted as a trusted process'* ]]

  run -0 kelvanectl object remove --code-stdin /srv/报告.doc <<<'rotated code'
  run -0 kelvanectl process remove --code-stdin /usr/bin/backup <<<'new backup code'
}

@test "a policy that would overfill a list is refused before anything is sent" {
  # What the file's other tests left in the list counts too.
  local held
  held=$(kelvanectl exempt list | grep -c '^  ' || true)
  for i in $(seq $((515 - held))); do printf '[[exempt]]\npath = "/tmp/full/%s"\n' "$i"; done >"$BATS_TEST_TMPDIR/full.toml"
  for dry in --dry-run ""; do
    run -65 --separate-stderr kelvanectl apply $dry "$BATS_TEST_TMPDIR/full.toml"
    [ "$stderr" = "kelvanectl: the non-controlled list holds at most 512; this policy needs 515: nothing was sent" ]
  done
  # A batch of adds on the command line likewise.
  seq -f '/tmp/full/%g' $((513 - held)) >"$BATS_TEST_TMPDIR/paths"
  run -65 --separate-stderr kelvanectl exempt add --from "$BATS_TEST_TMPDIR/paths"
  [ "$stderr" = "kelvanectl: the non-controlled list holds at most 512; with these paths it would hold 513: nothing was sent" ]
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/full/'* ]]
}

@test "a policy warns of paths Windows takes for one, and of objects ctrl.data leaves out" {
  cat >"$BATS_TEST_TMPDIR/w.toml" <<'TOML'
[[object]]
path = 'C:\Data\x.doc'
label = "finance"

[[object]]
path = 'c:\data\X.DOC'
label = "finance"

[[object]]
path = 'C:\武汉硚口'
label = "finance"
TOML
  run -2 --separate-stderr kelvanectl apply --dry-run --detailed-exitcode "$BATS_TEST_TMPDIR/w.toml"
  [[ "$stderr" == "kelvanectl: warning: $BATS_TEST_TMPDIR/w.toml:5: c:\\data\\X.DOC and C:\\Data\\x.doc ($BATS_TEST_TMPDIR/w.toml:1) differ only in case: on Windows they are the same file
kelvanectl: warning: $BATS_TEST_TMPDIR/w.toml:9: C:\\武汉硚口 holds the byte 0x7E in the code page: ctrl.data, the list's export file, will leave it out
"* ]]
}

@test "the old key code is still read as the label, with a warning that names its line only" {
  printf '[[object]]\npath = "%s"\ncode = "CANARYmistake9"\n' "$BATS_TEST_TMPDIR" >"$BATS_TEST_TMPDIR/old.toml"
  run -0 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/old.toml"
  [ "$stderr" = "kelvanectl: warning: $BATS_TEST_TMPDIR/old.toml:3:1: the key code is read as label, its new name" ]
  [[ "$output" == "object $BATS_TEST_TMPDIR: would be added"*"Plan: 1 to add, 0 to prune, "* ]]
}
