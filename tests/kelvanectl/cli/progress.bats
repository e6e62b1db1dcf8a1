# A long apply on standard error: paths that do not exist told in one
# line beyond the first few, --verbose naming each; the progress of the
# sending as a bar on a terminal, with --json too, or as JSON lines.
load ../../support/kelvaned

# exempts N: a policy of N non-controlled directories of this test's own,
# none of which exists.
exempts() {
  local i
  for ((i = 1; i <= $1; i++)); do
    printf '[[exempt]]\npath = "%s/none/%s"\n' "$BATS_TEST_TMPDIR" "$i"
  done >"$BATS_TEST_TMPDIR/p.toml"
}

@test "paths that do not exist: a line each up to three, else one line; --verbose names each" {
  exempts 3
  run -0 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/p.toml"
  [ "${#stderr_lines[@]}" -eq 3 ]
  [ "${stderr_lines[2]}" = "kelvanectl: warning: $BATS_TEST_TMPDIR/none/3 does not exist; it would be sent all the same" ]

  exempts 5
  run -0 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/p.toml"
  [ "$stderr" = "kelvanectl: warning: 5 paths to add do not exist, $BATS_TEST_TMPDIR/none/1, $BATS_TEST_TMPDIR/none/2, $BATS_TEST_TMPDIR/none/3 among them; they would be sent all the same (--verbose names each)" ]
  run -0 --separate-stderr kelvanectl apply --dry-run --verbose "$BATS_TEST_TMPDIR/p.toml"
  [ "${#stderr_lines[@]}" -eq 5 ]
  [ "${stderr_lines[4]}" = "kelvanectl: warning: $BATS_TEST_TMPDIR/none/5 does not exist; it would be sent all the same" ]

  # A batch of adds likewise.
  seq -f "$BATS_TEST_TMPDIR/gone/%g" 4 >"$BATS_TEST_TMPDIR/paths"
  run -0 --separate-stderr kelvanectl exempt add --from "$BATS_TEST_TMPDIR/paths"
  [[ "$stderr" == "kelvanectl: warning: 4 paths to add do not exist, $BATS_TEST_TMPDIR/gone/1, "*"; they are sent all the same (--verbose names each)" ]]
  run -0 kelvanectl exempt remove --from "$BATS_TEST_TMPDIR/paths"
}

@test "--progress=json: a JSON line per entry sent, on standard error" {
  exempts 3
  run -0 --separate-stderr kelvanectl apply --json --progress=json --quiet "$BATS_TEST_TMPDIR/p.toml"
  [ "${#stderr_lines[@]}" -eq 3 ]
  [[ "${stderr_lines[0]}" == '{"progress":{"done":1,"total":3,"list":"exempt","path":"'"$BATS_TEST_TMPDIR"'/none/1","status":"added","left_seconds":'[0-9]*'}}' ]]
  [[ "${stderr_lines[2]}" == '{"progress":{"done":3,"total":3,"list":"exempt","path":"'"$BATS_TEST_TMPDIR"'/none/3","status":"added","left_seconds":0}}' ]]
  [[ "$output" == '{"command":"apply","changed":true,'* ]]
  run -64 kelvanectl apply --progress=dots "$BATS_TEST_TMPDIR/p.toml"
  [ "${lines[0]}" = "kelvanectl: --progress takes bar, json or none, not dots" ]
}

@test "on a terminal the sending shows a bar, with --json too" {
  exempts 2
  run -0 python3 "$BATS_TEST_DIRNAME/pty_session.py" -- "${KELVANECTL_LINE[@]}" apply --json "$BATS_TEST_TMPDIR/p.toml"
  [[ "$output" == *'] 0/2'* && "$output" == *'] 1/2'* ]] || { echo "$output"; return 1; }
  [[ "$output" == *'{"command":"apply","changed":true,'* ]]
}
