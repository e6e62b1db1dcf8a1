# The examples against kelvaned in a root of their own, as the kelvanectl
# tests run it (kelvanectl, $CODE, one daemon for the file).
load ../support/kelvaned

setup() { SYSTEM32="$KELVANE_ROOT/system32"; }

# For the rest of the test: a root where no driver serves the device.
no_driver() { export KELVANE_ROOT="$BATS_TEST_TMPDIR/nowhere"; }
