# kelvanectl --version: the tool's version, and where the library it loaded
# lies and which version it is. $KELVANECTL and $KELVANE_LIBRARY name the
# built tool and library (libkelvane.so.X.Y.Z), $VERSION the project's.
bats_require_minimum_version 1.5.0

@test "the tool's version and the library it finds by itself" {
  if ldd "$KELVANECTL" | grep -q libasan; then
    skip "a sanitized dlopen does not search the tool's run path"
  fi
  run -0 "$KELVANECTL" --version
  [ "${lines[0]}" = "kelvanectl $VERSION" ]
  [ "${lines[1]}" = "Library: $(dirname "$KELVANE_LIBRARY")/libkelvane.so.1, version $VERSION" ]
}

@test "a library named by --library, by any of its names" {
  for name in libkelvane.so libkelvane.so.${VERSION%%.*} "libkelvane.so.$VERSION"; do
    run -0 "$KELVANECTL" --library "$(dirname "$KELVANE_LIBRARY")/$name" --version
    [ "${lines[1]}" = "Library: $(dirname "$KELVANE_LIBRARY")/$name, version $VERSION" ]
  done
  run -0 "$KELVANECTL" --version --library="$KELVANE_LIBRARY"
  [ "${lines[1]}" = "Library: $KELVANE_LIBRARY, version $VERSION" ]
}

@test "a library whose file name carries no version" {
  cp "$KELVANE_LIBRARY" "$BATS_TEST_TMPDIR/kelvane-copy.so"
  run -0 "$KELVANECTL" --version --library "$BATS_TEST_TMPDIR/kelvane-copy.so"
  [ "${lines[1]}" = "Library: $BATS_TEST_TMPDIR/kelvane-copy.so, version unknown" ]
}

@test "without a library the tool still tells its own version" {
  run -72 --separate-stderr "$KELVANECTL" --version --library "$BATS_TEST_TMPDIR/missing.so"
  [ "$output" = "kelvanectl $VERSION" ]
  [[ "$stderr" == "kelvanectl: cannot load the library $BATS_TEST_TMPDIR/missing.so: "* ]]
}

@test "--version with anything else is a usage error" {
  run -64 "$KELVANECTL" --version status
  [ "${lines[0]}" = "kelvanectl: --version takes no status" ]
  run -64 "$KELVANECTL" --version --library
  [ "${lines[0]}" = "kelvanectl: --library needs a value" ]
  # After "--" it is a path, as any word there.
  run -64 "$KELVANECTL" status -- --version
  [ "${lines[0]}" = "kelvanectl: status takes no path" ]
}
