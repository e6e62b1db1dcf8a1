# kelvaned's own command line: --version, -h and --help answer at once;
# an unknown option is named as such, wherever it stands, and a known one
# at the end of the line needs its value. $KELVANED is the built daemon,
# $VERSION the project's.
bats_require_minimum_version 1.5.0

@test "--version and -h answer, whatever else stands on the line" {
  run -0 "$KELVANED" --version
  [ "$output" = "kelvaned $VERSION" ]
  for help in -h --help; do
    run -0 "$KELVANED" --root "$BATS_TEST_TMPDIR/root" "$help"
    [[ "${lines[0]}" == 'usage: kelvaned --root DIR '* ]]
  done
  [ ! -e "$BATS_TEST_TMPDIR/root" ]
}

@test "an unknown option is named, a missing value asked for" {
  run -64 "$KELVANED" --bogus
  [ "${lines[0]}" = "kelvaned: unknown option --bogus" ]
  run -64 "$KELVANED" --root "$BATS_TEST_TMPDIR/root" -v 5
  [ "${lines[0]}" = "kelvaned: unknown option -v" ]
  run -64 "$KELVANED" --root
  [ "${lines[0]}" = "kelvaned: --root needs a value" ]
  run -64 "$KELVANED" --frame-timeout 0 --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[0]}" = "kelvaned: --frame-timeout takes milliseconds, 1 to 3600000" ]
}
