# Entries whose bytes are no text in the code page (GBK): each shown apart
# as \xHH inside $'...', named again by what is shown, on the command line
# and in a policy, and exported so that apply reads them back.
load ../../support/kelvaned

# Twelve entries, the first two of which once both showed as /inv/a�: bytes
# that are no text (0xFF; 0x81 and 0xFE, lead bytes cut off or before no
# trail byte), a character of GBK after one, a quote and a backslash beside
# one, and texts that only look like the quoted form.
ENTRIES=($'/inv/a\xff' $'/inv/a\x81' /inv/a $'/inv/a\xfe' $'/inv/\xff\xff' $'/inv/\x81 b'
  $'/inv/中\xff' $'/inv/it\'s\x81' $'/inv/b\\\x81' "/inv/\$'a" "/inv/\$'a\\xff'" /inv/€)
SHOWN=("\$'/inv/a\\xff'" "\$'/inv/a\\x81'" /inv/a "\$'/inv/a\\xfe'" "\$'/inv/\\xff\\xff'"
  "\$'/inv/\\x81 b'" "\$'/inv/中\\xff'" "\$'/inv/it\\'s\\x81'" "\$'/inv/b\\\\\\x81'"
  "/inv/\$'a" "/inv/\$'a\\xff'" /inv/€)

@test "entries whose bytes are no text show apart, and each is removed by the name shown" {
  # The shell reads $'...' into the bytes it names; kelvanectl takes those.
  run -0 --separate-stderr kelvanectl exempt add "${ENTRIES[@]}"
  run -0 kelvanectl exempt list
  [ "${lines[0]}" = 'Non-controlled directories (12):' ]
  [ "$(printf '%s\n' "${lines[@]:1}")" = "$(printf '  %s\n' "${SHOWN[@]}")" ]
  [ "$(printf '%s\n' "${lines[@]:1}" | sort -u | wc -l)" = 12 ]

  # JSON: the text, and the bytes beside it when they are no text.
  run -0 kelvanectl --json exempt list
  run -0 python3 -c 'import json, sys; d = json.loads(sys.argv[1])
for text, hex in zip(d["entries"], d["entries_hex"]): print(text, hex)' "$output"
  [ "${lines[0]}" = "\$'/inv/a\\xff' 2f696e762f61ff" ]
  [ "${lines[1]}" = "\$'/inv/a\\x81' 2f696e762f6181" ]
  [ "${lines[2]}" = '/inv/a None' ]
  [ "${lines[9]}" = "/inv/\$'a None" ]

  # Each removed by the line shown, given as it stands: the others stay.
  local i
  for i in "${!SHOWN[@]}"; do
    run -0 --separate-stderr kelvanectl --json exempt remove "${SHOWN[$i]}"
    [[ "$output" == *'"status":"removed"'* ]]
  done
  run -0 --separate-stderr kelvanectl --json exempt list
  [[ "$output" == *'"count":0,"entries":[]}' ]]
}

@test "a result names the bytes it was sent, and the shell's reading of the shown name removes it" {
  run -0 --separate-stderr kelvanectl --json exempt add "\$'/one/a\\xff'"
  [ "$output" = "{\"command\":\"exempt add\",\"results\":[{\"path\":\"\$'/one/a\\\\xff'\",\"status\":\"added\",\"result\":1,\"message\":\"added to the non-controlled directories\",\"path_hex\":\"2f6f6e652f61ff\"}],\"summary\":{\"total\":1,\"processed\":1,\"done\":1,\"failed\":0,\"stopped\":null}}" ]
  run -0 --separate-stderr kelvanectl exempt remove $'/one/a\xff'
  [ "$output" = "\$'/one/a\\xff': removed from the non-controlled directories" ]
}

@test "an export names such entries in the quoted form, and plans nothing against the same machine" {
  run -0 --separate-stderr kelvanectl exempt add "${ENTRIES[@]:0:2}" "${ENTRIES[@]:6:5}"
  run -0 kelvanectl object add --code-stdin $'/srv/报告\x81' <<<"$CODE"
  kelvanectl export >"$BATS_TEST_TMPDIR/exported.toml"
  grep -qxF "path = \"\$'/inv/a\\\\xff'\"" "$BATS_TEST_TMPDIR/exported.toml"
  ! grep -q 'Left out' "$BATS_TEST_TMPDIR/exported.toml"

  run -0 --separate-stderr kelvanectl apply --dry-run --prune --detailed-exitcode \
    "$BATS_TEST_TMPDIR/exported.toml"
  [ "${lines[-1]}" = 'Plan: 0 to add, 0 to prune, 0 drift, 8 unchanged' ]

  # Saved as a plan and read back: the same steps, the same bytes.
  run -0 --separate-stderr kelvanectl apply --dry-run --plan-out "$BATS_TEST_TMPDIR/plan.json" \
    "$BATS_TEST_TMPDIR/exported.toml"
  run -0 --separate-stderr kelvanectl show-plan "$BATS_TEST_TMPDIR/plan.json"
  [[ "$output" == *"exempt \$'/inv/a\\x81': unchanged: in the list already"* ]]

  # A policy that leaves them out prunes them, each by its bytes.
  printf '[[exempt]]\npath = "%s"\n' "\$'/inv/a\\\\x81'" >"$BATS_TEST_TMPDIR/one.toml"
  run -0 --separate-stderr kelvanectl --json apply --dry-run --prune "$BATS_TEST_TMPDIR/one.toml"
  [[ "$output" == *"{\"list\":\"exempt\",\"path\":\"\$'/inv/a\\\\x81'\",\"action\":\"none\",\"status\":\"unchanged\","*"\"path_hex\":\"2f696e762f6181\"}"* ]]
  [[ "$output" == *"\"path\":\"\$'/inv/a\\\\xff'\",\"action\":\"prune\""* ]]
  run -0 --separate-stderr kelvanectl apply --prune --progress=json "$BATS_TEST_TMPDIR/one.toml"
  [[ "$stderr" == *"\"path\":\"\$'/inv/a\\\\xff'\",\"status\":\"removed\",\"left_seconds\":"*",\"path_hex\":\"2f696e762f61ff\"}}"* ]]
  run -0 kelvanectl exempt list
  [ "$output" = $'Non-controlled directories (1):\n  $\'/inv/a\\x81\'' ]
  run -0 kelvanectl exempt remove "\$'/inv/a\\x81'"
  run -0 kelvanectl object remove --code-stdin "\$'/srv/报告\\x81'" <<<"$CODE"
}

@test "a malformed quoted form is refused, on the command line and in a policy, and nothing is sent" {
  local -A why=(
    ["\$'/x"]="no ' closes it"
    ["\$'/x\\q'"]="the escape at byte 5 is none of \\\\, \\', \\n, \\r, \\t, \\e, \\xHH and \\uHHHH"
    ["\$'/x\\x4'"]='the escape at byte 5 takes two hex digits after \x, four after \u'
    ["\$'/x'y'"]="text follows its closing ' at byte 5 (a ' inside is written \\')"
    ["\$'/x\\ud800'"]='the escape at byte 5 names a surrogate, no character'
  )
  local form
  for form in "${!why[@]}"; do
    run -65 --separate-stderr kelvanectl exempt add /fine "$form"
    [ "$stderr" = "kelvanectl: $form is malformed: ${why[$form]}
kelvanectl: nothing was sent" ]
  done
  printf '[[exempt]]\npath = "%s"\n' "\$'/x\\\\q'" >"$BATS_TEST_TMPDIR/bad.toml"
  run -65 --separate-stderr kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/bad.toml"
  [ "$stderr" = "kelvanectl: $BATS_TEST_TMPDIR/bad.toml:1: the path \$'/x\\q' is malformed: ${why["\$'/x\\q'"]}" ]
  run -0 --separate-stderr kelvanectl exempt list
  [ "$output" = 'Non-controlled directories: none' ]
}

@test "a path that itself begins with \$' is named quoted, or after ./" {
  cd "$BATS_TEST_TMPDIR"
  run -0 --separate-stderr kelvanectl exempt add "\$'\$\\'x'"
  [ "$output" = "$BATS_TEST_TMPDIR/\$'x: added to the non-controlled directories" ]
  run -0 --separate-stderr kelvanectl exempt remove "./\$'x"
  [ "$output" = "$BATS_TEST_TMPDIR/\$'x: removed from the non-controlled directories" ]
}
