# docs/testing.md as a front end's developer follows it, against an SDK
# installed from this build ($SDK_BUILD) into a folder of the file's own:
# its C, Python and C# unit tests built and run as written, and the
# release library beside the testing one. $VENV holds the wheel (the
# python-wheel fixture), $NUGET the NuGet package's build folder.
bats_require_minimum_version 1.5.0
load ../packages/doc_blocks

setup_file() {
  export SDK="$BATS_FILE_TMPDIR/sdk"
  cmake --install "$SDK_BUILD" --prefix "$SDK" >"$BATS_FILE_TMPDIR/install.log"
}

setup() { cd "$BATS_TEST_TMPDIR"; }

# The Nth block of LANGUAGE in the page's section HEADING, into FILE.
from_page() { block "$PAGE" "$1" "$2" "$3" >"$4" && [ -s "$4" ]; }

@test "the C unit test builds and meets every result as written" {
  from_page '## From C' c 1 front_end_test.c
  from_page '## From C' sh 1 commands.sh
  run -0 bash -e commands.sh
  [ "$output" = "all results as documented" ]
}

@test "the Python unit test passes mypy --strict and meets every result as written" {
  from_page '## From Python' python 1 front_end_test.py
  from_page '## From Python' sh 1 commands.sh
  PATH="$VENV/bin:$PATH" run -0 bash -e commands.sh
  [[ "$output" == *"Ran 5 tests"*OK ]]
  run -0 "$MYPY" --strict --no-incremental --python-executable "$VENV/bin/python" front_end_test.py
}

@test "the C# unit test builds against the package's assemblies and meets every result as written" {
  from_page '## From C#' csharp 1 FrontEndTest.cs
  from_page '## From C#' sh 1 commands.sh
  cp "$NUGET/Kelvane.dll" "$NUGET/Kelvane.Testing.dll" .
  run -0 bash -e commands.sh
  [ "$output" = "all results as documented" ]
}

@test "the release library neither exports nor names the test kit's calls" {
  local release="$SDK/lib/libkelvane.so.1" testing="$SDK/lib/kelvane-testing/libkelvane.so.1"
  for name in KelvaneTestStart KelvaneTestStop KelvaneTestSetCase KelvaneTestSetSettleDelay KelvaneTestFillLists; do
    nm -D --defined-only "$testing" | grep -q " $name@@KELVANE_1\$"
    run -1 grep -c "$name" "$release"
  done
}
