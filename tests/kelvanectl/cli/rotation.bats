# kelvanectl apply --rotate run again after one that stopped halfway: what
# holds the new code already is unchanged, the rest is rotated, and an
# entry under neither code is an error that names it.
load ../../support/kelvaned

# Paths of each test's own, so that one test's failure leaves the next its
# start: A and B objects, P a process, all of the label finance.
setup() {
  A=/srv/$BATS_TEST_NUMBER/a B=/srv/$BATS_TEST_NUMBER/b P=/usr/bin/$BATS_TEST_NUMBER/p
  printf '[[object]]\npath = "%s"\nlabel = "finance"\n\n' "$A" "$B" >"$BATS_TEST_TMPDIR/policy.toml"
  printf '[[process]]\npath = "%s"\nlabel = "finance"\n' "$P" >>"$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/policy.toml" <<<'finance=old code'
}

rotate() {
  kelvanectl apply --rotate finance --json --detailed-exitcode --code-stdin "$@" \
    "$BATS_TEST_TMPDIR/policy.toml" < <(printf '%s\n' 'finance=old code' 'finance=new code')
}

@test "a rotation run again rotates what is left; what holds the new code is unchanged" {
  # Halfway: $A and the process rotated, $B not.
  run -0 kelvanectl object rekey --code-stdin $A < <(printf '%s\n' 'old code' 'new code')
  run -0 kelvanectl process remove --code-stdin $P <<<'old code'
  run -0 kelvanectl process add --code-stdin $P <<<'new code'

  run -2 --separate-stderr rotate
  [[ "$output" == *'"path":"'"$A"'","action":"rekey","status":"unchanged","message":"already rotated: it holds the new code of finance"'* ]]
  [[ "$output" == *'"path":"'"$B"'","action":"rekey","status":"rekeyed"'* ]]
  [[ "$output" == *'"path":"'"$P"'","action":"readmit","status":"unchanged","message":"already rotated: it held the new code of finance (removed and added again with it to tell)"'* ]]
  [[ "$output" == *'"summary":{"total":3,"sent":3,"changed":1,"unchanged":2,'* ]]

  # Finished: a run again changes nothing.
  run -0 --separate-stderr rotate --keep-going
  [[ "$output" == '{"command":"apply","changed":false,'* ]]
  [[ "$output" == *'"changed":0,"unchanged":3,'*'"failed":0,'* ]]
  for path in $A $B; do
    run -0 kelvanectl object rekey --code-stdin "$path" < <(printf '%s\n' 'new code' 'new code')
  done
  run -0 kelvanectl process remove --code-stdin $P <<<'new code'
}

@test "an entry under neither code fails, named, and is not touched" {
  run -0 kelvanectl object rekey --code-stdin $B < <(printf '%s\n' 'old code' 'third code')
  run -0 kelvanectl process remove --code-stdin $P <<<'old code'
  run -0 kelvanectl process add --code-stdin $P <<<'third code'

  run -4 --separate-stderr kelvanectl apply --rotate finance --keep-going --code-stdin \
    "$BATS_TEST_TMPDIR/policy.toml" < <(printf '%s\n' 'finance=old code' 'finance=new code')
  [[ "$output" == *'object '"$A"': authorization code changed'* ]]
  [[ "$output" == *'object '"$B"': under neither the current nor the new code of finance: '*'wrong authorization code'* ]]
  [[ "$output" == *'process '"$P"': under neither the current nor the new code of finance: '* ]]
  # Both still hold the third code; the process is still trusted.
  run -0 kelvanectl object rekey --code-stdin $B < <(printf '%s\n' 'third code' 'third code')
  run -0 kelvanectl process remove --code-stdin $P <<<'third code'
  run -0 kelvanectl object rekey --code-stdin $A < <(printf '%s\n' 'new code' 'new code')
}
