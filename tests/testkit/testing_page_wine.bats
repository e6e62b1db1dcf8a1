# docs/testing.md on Windows, under Wine: the page's C unit test built with
# mingw-w64 against the testing DLL ($TESTING, its folder) and run beside
# it, and the release DLL ($RELEASE), which exports none of the kit's calls.
bats_require_minimum_version 1.5.0
load ../packages/doc_blocks

@test "the C unit test meets every result under Wine, against the testing DLL" {
  cd "$BATS_TEST_TMPDIR"
  block "$PAGE" '## From C' c 1 >front_end_test.c
  [ -s front_end_test.c ]
  "$CC" -Wall -Wextra -Werror front_end_test.c -I "$INCLUDE" -I "$TESTKIT_INCLUDE" -L "$TESTING" -lkelvane \
    -o front_end_test.exe
  cp "$TESTING/kelvane.dll" .
  run -0 wine front_end_test.exe </dev/null
  [ "${output%$'\r'}" = "all results as documented" ]
}

@test "the release DLL exports none of the test kit's calls, and the testing DLL all of them" {
  run -0 "$OBJDUMP" -p "$TESTING/kelvane.dll"
  local testing=$output
  run -0 "$OBJDUMP" -p "$RELEASE"
  local release=$output
  for name in KelvaneTestStart KelvaneTestStop KelvaneTestSetCase KelvaneTestSetSettleDelay KelvaneTestFillLists; do
    [[ "$testing" == *" $name"* ]]
    [[ "$release" != *"$name"* ]]
    run -1 grep -c "$name" "$RELEASE"
  done
}
