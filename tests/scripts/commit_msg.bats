#!/usr/bin/env bats
# .githooks/commit-msg: a subject reads "area: imperative summary", at most
# 72 characters, and a blank line parts it from the body.

hook() {
  printf '%b' "$1" > "$BATS_TEST_TMPDIR/message"
  run "$HOOK" "$BATS_TEST_TMPDIR/message"
}

@test "a subject in the log's form passes, with and without a body" {
  for message in 'lists: write each export file under a name of its own\n' \
                 'kelvaned, model: keep the replay record\n\nWhy, in the body.\n' \
                 "docs: $(printf 'x%.0s' {1..66})\n" \
                 'apply: say what pruning would remove\n# a comment git strips\n'; do
    hook "$message"
    [ "$status" -eq 0 ]
  done
}

@test "a subject out of the log's form is refused, saying why" {
  while IFS='|' read -r message why; do
    hook "$message"
    [ "$status" -eq 1 ]
    [[ $output == *"$why"* ]]
  done <<'CASES'
Moves the crypto up\n|area: imperative summary
docs: one character more than seventy-two allows in a subject line, sadly\n|at most 72
tree: move crypto up.\n|full stop
tree: move crypto up\nbody at once\n|blank line
CASES
}
