# The kernel service Kelvane for the win32 tests' scripts, sourced.
#
#   service ACTION     sc ACTION on the service, whatever it answers
#   restart_service    a fresh start, so that a script begins with empty lists
service() { wine sc "$1" Kelvane </dev/null >/dev/null 2>&1 || true; }
restart_service() {
  service stop
  service start
  wine sc query Kelvane </dev/null | grep -q RUNNING || { echo "kelvane.sys is not running"; exit 1; }
}
