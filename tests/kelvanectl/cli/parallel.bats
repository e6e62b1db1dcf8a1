# apply from several worker processes: the same lines, report and lists as
# from one, each path's steps in order.
load ../../support/kelvaned

setup() {
  {
    printf '[[object]]\npath = "/srv/并行"\nlabel = "finance"\n'
    printf '[[process]]\npath = "/srv/并行"\nlabel = "finance"\n'
    for i in $(seq 9); do printf '[[exempt]]\npath = "/tmp/parallel/%s"\n' "$i"; done
  } >"$BATS_TEST_TMPDIR/policy.toml"
  : >"$BATS_TEST_TMPDIR/empty.toml"
  printf '[prune]\nobject = "finance"\nprocess = "finance"\n' >"$BATS_TEST_TMPDIR/prune.toml"
}

# Applies the policy with N workers, then prunes it all again; the lines
# of both, and the lists in between, in $BATS_TEST_TMPDIR/N.
apply_with() {
  local n=$1
  kelvanectl apply --parallelism "$n" --code-stdin "$BATS_TEST_TMPDIR/policy.toml" \
    <<<"finance=$CODE" >"$BATS_TEST_TMPDIR/$n.applied" 2>/dev/null
  kelvanectl --json apply --dry-run "$BATS_TEST_TMPDIR/policy.toml" >"$BATS_TEST_TMPDIR/$n.json"
  kelvanectl apply --parallelism "$n" --prune --force --code-stdin "$BATS_TEST_TMPDIR/prune.toml" \
    <<<"finance=$CODE" >"$BATS_TEST_TMPDIR/$n.pruned" 2>/dev/null
}

@test "N workers print, report and leave what one worker does" {
  apply_with 1
  apply_with 8
  diff "$BATS_TEST_TMPDIR/1.applied" "$BATS_TEST_TMPDIR/8.applied"
  diff "$BATS_TEST_TMPDIR/1.json" "$BATS_TEST_TMPDIR/8.json"
  # A prune follows the lists' own order, which parallel adds leave another.
  diff <(sort "$BATS_TEST_TMPDIR/1.pruned") <(sort "$BATS_TEST_TMPDIR/8.pruned")
  [ "$(tail -n 1 "$BATS_TEST_TMPDIR/8.applied")" = "Applied $BATS_TEST_TMPDIR/policy.toml: 11 changed, 0 unchanged, 0 drift, 0 failed" ]
  [ "$(sed -n 1p "$BATS_TEST_TMPDIR/8.applied")" = 'object /srv/并行: put under control' ]
  grep -q '"unchanged":11}' "$BATS_TEST_TMPDIR/8.json"
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/parallel/'* ]]
}

@test "--parallelism takes 1 to 64" {
  for n in 0 65 x 1.5; do
    run -64 --separate-stderr kelvanectl apply --parallelism "$n" "$BATS_TEST_TMPDIR/empty.toml"
    [ "${stderr_lines[0]}" = "kelvanectl: --parallelism takes a number from 1 to 64, not $n" ]
  done
  run -0 kelvanectl apply --parallelism 64 --dry-run "$BATS_TEST_TMPDIR/empty.toml"
}
