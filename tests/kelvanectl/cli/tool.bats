# The tool itself: status, a driver that does not answer, the library, the
# command line and the help.
load ../../support/kelvaned

@test "status tells that the driver is serving, with the size of each list" {
  run -0 kelvanectl status
  [ "${lines[0]}" = 'serving: the driver answered' ]
  [ "${lines[1]}" = '  Controlled objects: 0' ]
  [ "${lines[2]}" = '  Trusted processes: 0' ]
  [ "${lines[3]}" = '  Non-controlled directories: 0' ]
  [[ "${lines[4]}" == 'Library: /'*/libkelvane.so ]]

  run -0 kelvanectl status --json
  [[ "$output" == '{"command":"status","status":"serving","message":"the driver answered","library":"/'*'/libkelvane.so","counts":{"object":0,"process":0,"exempt":0}}' ]]
}

@test "where no driver answers, every command says so, where it looked and what to do" {
  export KELVANE_ROOT="$BATS_TEST_TMPDIR/nowhere"
  local looked="kelvanectl: found no driver at $KELVANE_ROOT/dev/Kelvane: no socket there
kelvanectl: start the stand-in driver with: kelvaned --root $KELVANE_ROOT &"

  # As systemctl is-active tells inactive: its own word and exit code.
  run -3 --separate-stderr kelvanectl status
  [ "${lines[0]}" = 'absent: no driver serves the device' ]
  [ "$stderr" = "$looked" ]
  run -3 --separate-stderr kelvanectl status --json
  [[ "$output" == '{"command":"status","status":"absent","message":"no driver serves the device","library":"'*'","counts":null}' ]]
  [ "$stderr" = "$looked" ]

  # No code is asked for a request that cannot go anywhere: the session
  # answers no prompt, and would wait for one in vain.
  run -69 python3 "$BATS_TEST_DIRNAME/pty_session.py" -- "${KELVANECTL_LINE[@]}" object add /
  [ "$output" = "$looked
kelvanectl: nothing was sent
echo: on" ]
  # With --json that stop is a document too.
  run -69 --separate-stderr kelvanectl object add --json --code-stdin / <<<"$CODE"
  [ "$output" = '{"command":"object add","status":"unreachable","message":"nothing was sent","exit":69}' ]
  printf '[[exempt]]\npath = "/a"\n' >"$BATS_TEST_TMPDIR/policy.toml"
  run -69 --separate-stderr kelvanectl apply --json "$BATS_TEST_TMPDIR/policy.toml"
  [ "$output" = '{"command":"apply","status":"unreachable","message":"nothing was sent","exit":69}' ]

  run -69 --separate-stderr kelvanectl --json exempt remove /a
  [ "$output" = '{"command":"exempt remove","results":[{"path":"/a","status":"unreachable","result":0,"message":"nothing sent: no answer from the driver"}],"summary":{"total":1,"processed":1,"done":0,"failed":1,"stopped":null}}' ]
  [ "$stderr" = "$looked" ]

  # Nothing is known of the list: no "none".
  run -69 --separate-stderr kelvanectl process list
  [ "$output" = '' ]
  [ "$stderr" = "kelvanectl: no answer from the driver, or the list file could not be written into the system directory
$looked" ]

  # A socket left behind by a driver that is gone.
  mkdir -p "$KELVANE_ROOT/dev"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$KELVANE_ROOT/dev/Kelvane"
  run -69 kelvanectl process remove /a
  [ "${lines[0]}" = "kelvanectl: found no driver at $KELVANE_ROOT/dev/Kelvane: nothing listens on the socket there" ]
}

@test "without --library the tool finds the library of its build tree by its SONAME" {
  if ldd "$KELVANECTL" | grep -q libasan; then
    skip "a sanitized dlopen does not search the tool's run path"
  fi
  run -0 "$KELVANECTL" status
  # By its SONAME, beside the development link the other tests name.
  [ "${lines[4]}" = "Library: $(dirname "$KELVANE_LIBRARY")/libkelvane.so.1" ]
}

@test "a library that is missing, or lacks exports, is named" {
  run -72 kelvanectl --library "$BATS_TEST_TMPDIR/libkelvane.so" status
  [[ "$output" == "kelvanectl: cannot load the library $BATS_TEST_TMPDIR/libkelvane.so: "* ]]

  run -72 kelvanectl --library libm.so.6 exempt list
  [[ "$output" == 'kelvanectl: the library /'*'libm.so.6 lacks the exports OnNoCtrlAdd, OnNoCtrlDel, OnAddDirectory, OnDelete, OnUpdate, OnAddProcess, OnPaDelete, AddGetFileList, AddGetPAFileList, AddGetNoCtrlFileList, GetFileListSize, GetFileInFileList, FreeFileList' ]]
}

@test "a wrong command line is a usage error that points to the help" {
  run -64 kelvanectl
  [ "$output" = $'kelvanectl: no command given\nTry '"'"'kelvanectl --help'"'"'.' ]

  run -64 kelvanectl object add
  [ "$output" = $'kelvanectl: object add needs a PATH or --from FILE\nTry '"'"'kelvanectl object add --help'"'"'.' ]

  run -64 kelvanectl exempt add --code-stdin /a
  [ "${lines[0]}" = 'kelvanectl: exempt add takes no authorization code' ]

  run -66 kelvanectl exempt add --from "$BATS_TEST_TMPDIR/missing.txt"
  [ "$output" = "kelvanectl: cannot read $BATS_TEST_TMPDIR/missing.txt: No such file or directory" ]
}

@test "every command has its help, with its results and their exit codes" {
  run -0 kelvanectl --help
  [ "${lines[0]}" = 'Usage: kelvanectl COMMAND [OPTIONS] [PATH...]' ]
  [[ "$output" == *'   69  no answer from the driver: nothing sent'* ]]

  local command
  for command in 'object add' 'object remove' 'object rekey' 'object list' 'process add' \
    'process remove' 'process list' 'exempt add' 'exempt remove' 'exempt list' status; do
    run -0 kelvanectl $command --help
    [[ "${lines[0]}" == "Usage: kelvanectl $command"* ]]
  done

  run -0 kelvanectl help object rekey
  [[ "$output" == *'    4  wrong authorization code'* ]]
  [[ "$output" == *'    3  no such controlled object'* ]]

  run -0 kelvanectl process --help
  [ "${lines[0]}" = 'Usage: kelvanectl process VERB [OPTIONS] [PATH...]' ]
}

@test "with --json every exit prints a document, a stop before the command ran too" {
  local code document line
  while IFS='|' read -r code document line; do
    run "-$code" --separate-stderr kelvanectl --json $line
    [ "$output" = "$document" ]
    [ -n "$stderr" ]
  done <<EOF_STOPS
64|{"command":"object add","status":"usage","message":"object add needs a PATH or --from FILE","exit":64}|object add
66|{"command":"exempt add","status":"no-input","message":"cannot read $BATS_TEST_TMPDIR/missing.txt: No such file or directory","exit":66}|exempt add --from $BATS_TEST_TMPDIR/missing.txt
72|{"command":"status","status":"no-library","message":"cannot load the library /nowhere/libkelvane.so: /nowhere/libkelvane.so: cannot open shared object file: No such file or directory","exit":72}|status --library /nowhere/libkelvane.so
EOF_STOPS
}
