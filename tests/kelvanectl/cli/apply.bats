# kelvanectl apply: the lists made to match a TOML file, sending only what
# is missing; a plan that sends nothing; drift, and --prune.
load ../../support/kelvaned

policy() {
  cat >"$BATS_TEST_TMPDIR/policy.toml" <<'TOML'
[[object]]
path = '/srv/报告.doc'
code = "finance"

[[process]]
path = '/usr/bin/backup'
code = "backup"

[[exempt]]
path = '/tmp/缓存'
TOML
}

codes() { printf '%s\n' "finance=$CODE" 'backup=backup code'; }

@test "a dry run reads the lists, prints the plan and sends nothing" {
  policy
  local before
  before=$(od -An -tx1 "$KELVANE_ROOT/driver.state" 2>/dev/null || echo none)
  run -0 kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/policy.toml"
  [ "$output" = "object /srv/报告.doc: would be added
process /usr/bin/backup: would be added
exempt /tmp/缓存: would be added
Plan for $BATS_TEST_TMPDIR/policy.toml: 0 changed, 0 unchanged, 0 drift, 0 failed" ]
  [ "$(od -An -tx1 "$KELVANE_ROOT/driver.state" 2>/dev/null || echo none)" = "$before" ]
}

@test "apply adds what is missing; a second apply sends nothing and exits 0" {
  policy
  run -0 --separate-stderr kelvanectl apply --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == '{"command":"apply","changed":true,'* ]]
  [[ "$output" == *'"summary":{"total":3,"sent":3,"changed":3,"unchanged":0,"drift":0,"failed":0,"stopped":null}}' ]]

  local state
  state=$(od -An -tx1 "$KELVANE_ROOT/driver.state")
  run -0 --separate-stderr kelvanectl apply --json --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == '{"command":"apply","changed":false,'* ]]
  [[ "$output" == *'"summary":{"total":3,"sent":0,"changed":0,"unchanged":3,"drift":0,"failed":0,"stopped":null}}' ]]
  [ "$(od -An -tx1 "$KELVANE_ROOT/driver.state")" = "$state" ]

  # The code is the one given for the label.
  run -0 kelvanectl process remove --code-stdin /usr/bin/backup <<<'backup code'
}

@test "entries beyond the file are drift; --prune removes those whose code is given" {
  policy
  run -0 kelvanectl exempt add /tmp/extra
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == *'exempt /tmp/extra: drift: in the list, not in the file (--prune removes it)'* ]]

  run -0 kelvanectl apply --prune --code-stdin "$BATS_TEST_TMPDIR/policy.toml" < <(codes)
  [[ "$output" == *'exempt /tmp/extra: removed from the non-controlled directories'* ]]
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/extra'* ]]
}

@test "a label without a code, or a file that is not the lists, sends nothing" {
  policy
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  [ "$output" = "kelvanectl: no code given for the label backup ($BATS_TEST_TMPDIR/policy.toml:5): nothing was sent" ]

  printf '[[objects]]\npath = "/x"\n' >"$BATS_TEST_TMPDIR/wrong.toml"
  run -65 kelvanectl apply "$BATS_TEST_TMPDIR/wrong.toml"
  [[ "$output" == "kelvanectl: $BATS_TEST_TMPDIR/wrong.toml:1: no list [[objects]]"* ]]
}
