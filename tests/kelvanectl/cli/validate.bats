# kelvanectl validate: a policy checked as apply reads it, with no driver
# and no library: a line of counts and exit 0, or the error with its file
# and line and apply's exit code.
bats_require_minimum_version 1.5.0

# No driver anywhere, and no library named: validate needs neither.
setup() { export KELVANE_ROOT="$BATS_TEST_TMPDIR/no-root"; }

validate() { "$KELVANECTL" validate "$@"; }

@test "a policy apply takes: its counts, and exit 0" {
  cat >"$BATS_TEST_TMPDIR/p.toml" <<'TOML'
[[object]]
path = '/srv/a'
label = "finance"

[[process]]
path = '/usr/bin/b'
label = "backup"

[[exempt]]
path = '/tmp'

[prune]
object = "strays"
TOML
  run -0 --separate-stderr validate "$BATS_TEST_TMPDIR/p.toml"
  [ "$output" = "$BATS_TEST_TMPDIR/p.toml: a policy apply takes (objects: 1, processes: 1, non-controlled directories: 1, labels: 3)" ]
  [ -z "$stderr" ]
  run -0 validate --json "$BATS_TEST_TMPDIR/p.toml"
  [ "$output" = '{"command":"validate","status":"valid","file":"'"$BATS_TEST_TMPDIR"'/p.toml","entries":{"object":1,"process":1,"exempt":1},"labels":["backup","finance","strays"]}' ]
  run -0 --separate-stderr validate --quiet "$BATS_TEST_TMPDIR/p.toml"
  [ -z "$output$stderr" ]
}

@test "what apply refuses, validate refuses: file, line and exit code" {
  local f=$BATS_TEST_TMPDIR/bad.toml
  # The policy (printf's escapes), then the line its error names.
  local -a cases=(
    '[[object]\n' 1
    '[[object]]\npath = "/a"\nlabel = "x"\ncolour = "red"\n' 4
    '[[exempt]]\npath = "relative"\n' 1
    '[[exempt]]\npath = "/a"\n[[exempt]]\npath = "/a/"\n' 3
    '[[object]]\npath = "/a"\nlabel = "a=b"\n' 1
    '[[object]]\npath = "/a"\n' 1
  )
  local n
  for ((n = 0; n < ${#cases[@]}; n += 2)); do
    printf "${cases[n]}" >"$f"
    run --separate-stderr validate "$f"
    [ "$status" -eq 65 ] || { echo "${cases[n]}: exit $status"; return 1; }
    [[ "$stderr" == "kelvanectl: $f:${cases[n + 1]}"[:\ ]* ]] || { echo "${cases[n]}: $stderr"; return 1; }
    [ -z "$output" ]
  done
  seq -f '[[exempt]]\npath = "/tmp/full/%g"' 513 | sed 's/\\n/\n/' >"$f"
  run -65 validate "$f"
  [ "$output" = "kelvanectl: the non-controlled list holds at most 512; this policy needs 513: nothing was sent" ]
}

@test "a policy that cannot be read is 66, in JSON too" {
  mkdir "$BATS_TEST_TMPDIR/folder"
  run -66 validate "$BATS_TEST_TMPDIR/folder"
  run -66 --separate-stderr validate --json "$BATS_TEST_TMPDIR/none.toml"
  [[ "$output" == '{"command":"validate","status":"no-input","message":"cannot read '* ]]
  run -64 validate
  run -64 validate --library x "$BATS_TEST_TMPDIR/none.toml"
}
