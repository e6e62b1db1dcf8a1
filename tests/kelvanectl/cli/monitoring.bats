# status --format=prometheus, the apply record behind it, and the manual's
# textfile-collector script, run as the manual gives it.
load ../../support/kelvaned

MANUAL="$BATS_TEST_DIRNAME/../../../docs/kelvanectl.md"

# The manual's script: its indented block from "#!/bin/sh" to the blank line.
manual_script() {
  awk '/^    #!\/bin\/sh$/ { on = 1 } on && /^$/ { exit } on { print substr($0, 5) }' "$MANUAL"
}

# Every label of every sample is list, state or mode, with one of their words.
labels_are_words() {
  ! grep -v '^#' "$1" | grep -vE '^kelvane_[a-z_]+(\{(list="(object|process|exempt)"|state="(serving|absent|not-answering|export-blocked)"|mode="(apply|dry-run)")\})? [0-9.e+]+$'
}

@test "the metrics tell the driver's state, the lists and what apply recorded" {
  run -0 kelvanectl exempt add /tmp/metrics
  printf '[[object]]\npath = "/srv/m"\nlabel = "CANARY-label"\n' >"$BATS_TEST_TMPDIR/p.toml"
  run -2 kelvanectl apply --dry-run --detailed-exitcode "$BATS_TEST_TMPDIR/p.toml"
  run -65 kelvanectl apply --code-stdin "$BATS_TEST_TMPDIR/p.toml" </dev/null

  run -0 --separate-stderr kelvanectl status --format=prometheus
  printf '%s\n' "$output" >"$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_driver_up 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_driver_state{state="serving"} 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_list_entries{list="exempt"} 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_list_capacity_entries{list="object"} 512' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_apply_last_changed_entries{mode="dry-run"} 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_apply_last_drift_entries{mode="dry-run"} 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_apply_last_exit_code{mode="apply"} 65' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_apply_last_success{mode="apply"} 0' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx 'kelvane_apply_failures_total{mode="apply"} 1' "$BATS_TEST_TMPDIR/m.prom"
  grep -qx '# TYPE kelvane_apply_runs_total counter' "$BATS_TEST_TMPDIR/m.prom"
  local ran
  ran=$(sed -n 's/^kelvane_apply_last_run_timestamp_seconds{mode="apply"} //p' "$BATS_TEST_TMPDIR/m.prom")
  [ "${ran%.*}" -ge $(($(date +%s) - 60)) ]
  labels_are_words "$BATS_TEST_TMPDIR/m.prom"
  ! grep -q 'CANARY\|/srv/m\|/tmp/metrics' "$BATS_TEST_TMPDIR/m.prom" "$KELVANE_ROOT/kelvanectl-apply.json"
  if command -v promtool >/dev/null; then promtool check metrics <"$BATS_TEST_TMPDIR/m.prom"; fi
  run -0 kelvanectl exempt remove /tmp/metrics
}

@test "without a driver the metrics say so, and the command still exits 0" {
  KELVANE_ROOT="$BATS_TEST_TMPDIR/none" run -0 --separate-stderr kelvanectl status --format=prometheus
  [[ "$output" == *$'\nkelvane_driver_up 0\n'*'kelvane_driver_state{state="absent"} 1'* ]]
  [[ "$output" != *'kelvane_list_entries'* ]]
  KELVANE_ROOT="$BATS_TEST_TMPDIR/none" run -3 kelvanectl status --format=text
  run -64 --separate-stderr kelvanectl status --format=yaml
  [ "${stderr_lines[0]}" = 'kelvanectl: --format takes text, json or prometheus, not yaml' ]
}

@test "the manual's textfile-collector script writes kelvane.prom whole" {
  manual_script >"$BATS_TEST_TMPDIR/kelvane-metrics"
  [ "$(head -n 1 "$BATS_TEST_TMPDIR/kelvane-metrics")" = '#!/bin/sh' ]
  mkdir "$BATS_TEST_TMPDIR/textfile"
  PATH="${KELVANECTL%/*}:$PATH" LD_LIBRARY_PATH="${KELVANE_LIBRARY%/*}" run -0 sh "$BATS_TEST_TMPDIR/kelvane-metrics" "$BATS_TEST_TMPDIR/textfile"
  [ "$(ls -A "$BATS_TEST_TMPDIR/textfile")" = 'kelvane.prom' ]
  [ "$(stat -c %a "$BATS_TEST_TMPDIR/textfile/kelvane.prom")" = 644 ]
  grep -qx 'kelvane_driver_up 1' "$BATS_TEST_TMPDIR/textfile/kelvane.prom"
  if command -v promtool >/dev/null; then promtool check metrics <"$BATS_TEST_TMPDIR/textfile/kelvane.prom"; fi

  # A run that fails leaves the file it had and no temporary one.
  PATH="$BATS_TEST_TMPDIR/none:/usr/bin:/bin" run -127 sh "$BATS_TEST_TMPDIR/kelvane-metrics" "$BATS_TEST_TMPDIR/textfile"
  [ "$(ls -A "$BATS_TEST_TMPDIR/textfile")" = 'kelvane.prom' ]
}
