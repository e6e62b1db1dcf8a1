# kelvanectl export: the lists written as a policy that apply takes back
# unchanged; one label per list, since codes cannot be read back.
load ../../support/kelvaned

@test "an exported policy plans nothing to add and nothing to prune on the same machine" {
  run -0 kelvanectl exempt add /tmp/缓存 "/tmp/it's"
  run -0 kelvanectl object add --code-stdin '/srv/报告.doc' 'C:\data\x.doc' <<<"$CODE"
  run -0 kelvanectl process add --code-stdin /usr/bin/backup <<<"$CODE"
  kelvanectl export >"$BATS_TEST_TMPDIR/exported.toml"

  run -0 kelvanectl apply --dry-run --prune --detailed-exitcode "$BATS_TEST_TMPDIR/exported.toml"
  [ "${lines[-1]}" = 'Plan: 0 to add, 0 to prune, 0 drift, 5 unchanged' ]
  # The codes of the labels it names are those of the entries: a run with
  # them sends nothing either.
  run -0 kelvanectl apply --prune --detailed-exitcode --code-stdin "$BATS_TEST_TMPDIR/exported.toml" \
    < <(printf '%s\n' "objects=$CODE" "processes=$CODE")

  # It says at its top that codes are not in it, and names each label.
  run -0 head -n 3 "$BATS_TEST_TMPDIR/exported.toml"
  [ "${lines[0]}" = '# Written by kelvanectl export: the lists of this machine, as a policy' ]
  [ "${lines[2]}" = '# Authorization codes cannot be read back from the driver: each' ]
  grep -qx '# Controlled objects: 2, under the label objects.' "$BATS_TEST_TMPDIR/exported.toml"
  grep -qx '# Trusted processes: 1, under the label processes.' "$BATS_TEST_TMPDIR/exported.toml"
  grep -qxF "path = 'C:\\data\\x.doc'" "$BATS_TEST_TMPDIR/exported.toml"
}

@test "--list exports one list; another word is a usage error" {
  run -0 kelvanectl exempt add /tmp/one
  run -0 --separate-stderr kelvanectl export --list exempt
  [[ "$output" == *"[[exempt]]
path = '/tmp/one'"* ]]
  [[ "$output" != *'[[object]]'* && "$output" != *'Controlled objects'* ]]
  run -64 --separate-stderr kelvanectl export --list objects
  [ "$stderr" = 'kelvanectl: --list takes object, process or exempt, not objects' ]
  run -64 kelvanectl export /tmp/one
}

@test "an entry apply would not read back as itself is left out, as a comment and a warning" {
  # apply drops a trailing separator: the file could not name this entry.
  run -0 kelvanectl exempt add /tmp/trail/
  run -0 --separate-stderr kelvanectl export --list exempt
  [[ "$output" == *'# Left out: no policy can name exempt /tmp/trail/ as it stands.'* ]]
  [ "$stderr" = 'kelvanectl: warning: /tmp/trail/ is left out: no policy can name it as it stands' ]
  run -0 --separate-stderr kelvanectl --json export --list exempt
  [[ "$output" == '{"command":"export","status":"exported","policy":"# Written by kelvanectl export'*'"left_out":["/tmp/trail/"]}' ]]
  run -0 kelvanectl exempt remove /tmp/trail/
}

@test "export without a driver writes nothing and exits 69" {
  KELVANE_ROOT="$BATS_TEST_TMPDIR/none" run -69 --separate-stderr kelvanectl export
  [ -z "$output" ]
  [[ "$stderr" == *'kelvanectl: nothing was sent' ]]
}
