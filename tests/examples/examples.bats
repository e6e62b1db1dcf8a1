# The examples of examples/ as a front-end developer runs them, against a
# driver. $EXAMPLE is the program, run by $EXAMPLE_RUNNER when that is set
# (python3, mono, wine); $EXAMPLE_DRIVER names the helper that provides the
# driver: on_kelvaned (Linux) or on_wine (kelvane.sys). $BINDING_TEST, when
# set, is the test of the language's own declarations of the 13 exports.
bats_require_minimum_version 1.5.0
load "$EXAMPLE_DRIVER"

# The example's output with Windows' CR LF line ends made LF.
example() {
  ${EXAMPLE_RUNNER:+"$EXAMPLE_RUNNER"} "$EXAMPLE" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

@test "the example adds, lists and removes a path under one code" {
  run -0 example 'C:\Plans' <<<"$CODE"
  [ "$output" = 'add C:\Plans: 1, added
controlled objects: 1
  C:\Plans
remove C:\Plans: 1, removed' ]
  # The list call wrote the export file while the path was under control.
  [ "$(od -An -c "$SYSTEM32/ctrl.data")" = "$(printf 'C:\\Plans\r\n' | od -An -c)" ]
}

@test "the example tells a path that another code holds" {
  run -0 kelvanectl object add --code-stdin 'C:\Held' <<<'another code'
  run -1 example 'C:\Held' <<<"$CODE"
  [ "$output" = 'add C:\Held: 3, under control already
controlled objects: 1
  C:\Held
remove C:\Held: 2, the driver refused: wrong code, or not under control' ]
}

@test "the example refuses to run without a code" {
  run -64 example 'C:\Plans' </dev/null
  [[ "$output" == *'no authorization code'* ]]
}

@test "without a driver the example is told that nothing was done" {
  no_driver
  run -1 example 'C:\Plans' <<<"$CODE"
  [ "$output" = 'add C:\Plans: 0, nothing done: no driver, no challenge, or an answer not known
no list: the driver does not answer
remove C:\Plans: 0, nothing done: no driver, no challenge, or an answer not known' ]
}

@test "under Wine a path that the ANSI code page cannot hold is refused, and taken under a Chinese locale" {
  [ "${EXAMPLE_RUNNER:-}" = wine ] || skip "the ANSI code page is Windows' own"
  # Wine's ANSI code page follows LANG: 1252 under C.UTF-8, 936 under zh_CN.UTF-8.
  LANG=C.UTF-8 run -65 example 'C:\报告' <<<"$CODE"
  # Standard error, which example() leaves as it came, ends in CR LF.
  [ "${output%$'\r'}" = 'protect: the ANSI code page cannot hold the path' ]
  LANG=zh_CN.UTF-8 run -0 example 'C:\报告' <<<"$CODE"
}

@test "the language's declarations reach every export" {
  [ -n "${BINDING_TEST:-}" ] || skip "the C declarations are the header, which the library's own tests use"
  run -0 ${EXAMPLE_RUNNER:+"$EXAMPLE_RUNNER"} "$BINDING_TEST"
}
