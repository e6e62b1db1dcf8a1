#!/usr/bin/env bats
# scripts/run.sh, on the build tree under test ($KELVANE_BUILD) and a root
# folder of its own.
bats_require_minimum_version 1.5.0

setup() {
  export KELVANE_ROOT="$BATS_TEST_TMPDIR/root"
}

teardown() {
  local pid
  for pid in $(kelvaneds_serving_root); do kill "$pid"; done
}

# The processes whose command line is kelvaned serving $KELVANE_ROOT.
kelvaneds_serving_root() {
  local cmdline
  local -a words
  for cmdline in /proc/[0-9]*/cmdline; do
    mapfile -d '' words 2>/dev/null <"$cmdline" || continue
    [[ ${#words[@]} -eq 3 && ${words[0]} == */kelvaned && ${words[1]} == --root &&
      ${words[2]} == "$KELVANE_ROOT" ]] || continue
    cmdline=${cmdline%/cmdline}
    echo "${cmdline#/proc/}"
  done
}

@test "run.sh started twice at once starts one kelvaned, and each says what it did" {
  local out=$BATS_TEST_TMPDIR
  bash "$RUN_SH" --help >"$out/1.out" 2>"$out/1.err" 3>&- &
  local first=$!
  bash "$RUN_SH" --help >"$out/2.out" 2>"$out/2.err" 3>&- &
  wait "$first"
  wait $!

  # One started the driver, the other found it.
  run -0 cat "$out/1.err" "$out/2.err"
  [ "${#lines[@]}" -eq 2 ]
  local started found
  started=$(grep '^Started kelvaned (pid [0-9]*) in '"$KELVANE_ROOT"'; ' <<<"$output")
  found=$(grep -Fx "Found kelvaned running in $KELVANE_ROOT; using it." <<<"$output")
  [ -n "$started" ] && [ -n "$found" ]

  # The pid it gave is the one kelvaned that serves the root.
  local pid=${started#Started kelvaned (pid }
  pid=${pid%%)*}
  [ "$(kelvaneds_serving_root)" = "$pid" ]

  # It answers; both went on to run kelvanectl.
  run -0 "$KELVANE_BUILD/tools/kelvanectl/kelvanectl" --library "$KELVANE_BUILD/src/libkelvane.so" status
  [ "$(cat "$out/1.out" "$out/2.out" | grep -c '^Usage: kelvanectl ')" -eq 2 ]
}

@test "run.sh under umask 000 leaves nothing in the root that others may write" {
  umask 000
  run -0 bash "$RUN_SH" --help 3>&-
  local path
  for path in "$KELVANE_ROOT" "$KELVANE_ROOT/dev" "$KELVANE_ROOT/system32"; do
    [ "$(stat -c %a "$path")" = 700 ]
  done
  for path in run.lock kelvaned.log; do
    [ "$(stat -c %a "$KELVANE_ROOT/$path")" = 600 ]
  done
}
