# The NuGet package as a .NET developer takes it: from a local feed into a
# Mono project, as the API reference's C# section shows it, run against
# kelvaned. $NUPKG is the package, $API the reference, $EXAMPLES the
# examples' folder, $BINDING_TEST_SOURCE the test of the 13 declarations.
bats_require_minimum_version 1.5.0
load ../support/kelvaned
load doc_blocks

setup_file() {
  start_file_kelvaned
  # nuget keeps its settings and caches under the home folder: one of the file's own.
  export HOME="$BATS_FILE_TMPDIR/home"
}

# The C# section's files and commands, in a folder with the package and the example.
project() {
  local section='## From C# (P/Invoke)'
  mkdir -p "$1" && cd "$1"
  cp "$NUPKG" "$EXAMPLES/csharp/Protect.cs" .
  block "$API" "$section" xml 1 >packages.config
  block "$API" "$section" xml 2 >Protect.csproj
  block "$API" "$section" sh 1 >commands.sh
  [ -s packages.config ] && [ -s Protect.csproj ] && [ -s commands.sh ]
}

@test "the package holds the binding, its documentation and its manifest" {
  run -0 "$BATS_TEST_DIRNAME/check_nupkg.py" "$NUPKG" "$VERSION" "$NETSTANDARD_FACADE"
}

@test "the API reference's project restores the package, builds and runs the example as written" {
  project "$BATS_TEST_TMPDIR/project"
  printf '%s\n' "$CODE" >code.txt
  run -0 bash -e commands.sh
  # The example's own lines come last, after what nuget and xbuild say.
  [ "$(printf '%s\n' "${lines[@]: -4}")" = 'add C:\Plans: 1, added
controlled objects: 1
  C:\Plans
remove C:\Plans: 1, removed' ]
  # The assembly that ran is the package's.
  cmp bin/Kelvane.dll packages/Kelvane.*/lib/netstandard2.0/Kelvane.dll
}

@test "the declarations of the restored package reach every export" {
  cd "$BATS_TEST_TMPDIR"
  mkdir feed && cp "$NUPKG" feed/
  run -0 nuget install Kelvane -Source "$PWD/feed" -OutputDirectory packages -NonInteractive
  cp packages/Kelvane.*/lib/netstandard2.0/Kelvane.dll .
  run -0 mcs -warnaserror+ -r:Kelvane.dll -out:binding-test.exe "$BINDING_TEST_SOURCE"
  run -0 mono binding-test.exe
}
