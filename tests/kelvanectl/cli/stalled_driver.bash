# The file's kelvaned stopped and resumed: a driver that stalls. Loaded by
# the suites of a stalled driver, after support/kelvaned.

# Stops kelvaned and waits until the system shows it stopped.
stall_kelvaned() {
  local pid
  pid=$(cat "$BATS_FILE_TMPDIR/kelvaned.pid")
  kill -STOP "$pid"
  until [ "$(awk '{print $3}' "/proc/$pid/stat")" = T ]; do :; done
}

resume_kelvaned() { kill -CONT "$(cat "$BATS_FILE_TMPDIR/kelvaned.pid")"; }
# A stopped daemon would not end at the end of the file.
teardown() { resume_kelvaned; }
