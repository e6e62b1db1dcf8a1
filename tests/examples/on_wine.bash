# The examples under Wine against kelvane.sys, the kernel service Kelvane
# that the kernel-service fixture installs in $WINEPREFIX; started afresh for the
# file, so its lists are empty. $KELVANECTL is kelvanectl.exe.
bats_require_minimum_version 1.5.0

# An authorization code with a byte beyond ASCII, taken byte for byte.
export CODE='demo code 口令'
SYSTEM32="$WINEPREFIX/drive_c/windows/system32"

service() { wine sc "$1" Kelvane </dev/null >/dev/null 2>&1 || true; }
kelvanectl() { wine "$KELVANECTL" "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }

setup_file() {
  service stop
  service start
  wine sc query Kelvane </dev/null | grep -q RUNNING
}

# A test that stopped the driver leaves it running again, its lists empty.
teardown() { service start; }

# For the rest of the test: the driver stopped, its device gone.
no_driver() { service stop; }
