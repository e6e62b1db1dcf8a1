#!/usr/bin/env bash
# kelvanectl.exe against kelvane.sys, through the kelvane.dll beside it: the
# runs an administrator makes, their exit codes, and the export files in
# the prefix's system directory, with CR LF line ends, and what it prints
# when redirected. Then the driver stalls: each command gives up after the
# device timeout. Then the service is stopped: the tool says the driver is
# absent, or does not answer, where it looked for it, and writes nothing.
# usage: kelvanectl_runs.sh KELVANECTL.EXE (WINEPREFIX names the prefix)
set -euo pipefail
tool=$1
system32=$WINEPREFIX/drive_c/windows/system32
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXIT STDIN ARGS...: the tool with ARGS exits with EXIT.
run() {
  local expected=$1 input=$2 status=0 output
  shift 2
  output=$(printf '%s' "$input" | wine "$tool" "$@" 2>&1) || status=$?
  [ "$status" -eq "$expected" ] || fail "kelvanectl $* exited $status, not $expected:"$'\n'"$output"
}

# holds FILE BYTES: the export file holds exactly BYTES (a printf format).
holds() {
  local expected actual
  expected=$(printf "$2" | od -An -tx1)
  actual=$(od -An -tx1 "$system32/$1" 2>/dev/null || echo missing)
  [ "$expected" = "$actual" ] || fail "$1 holds$actual, not$expected"
}

# prints FORMAT ARGS...: the tool's standard output, redirected, holds the
# bytes of FORMAT (a printf format).
prints() {
  local bytes
  bytes=$(printf "$1")
  shift
  wine "$tool" "$@" </dev/null 2>/dev/null | LC_ALL=C grep -qF -- "$bytes" ||
    fail "kelvanectl $*: no $(printf '%q' "$bytes") in its output"
}

source "$(dirname "$0")/service.bash"
restart_service

# A path beyond ASCII comes in a UTF-8 file: Wine's command line follows the
# host's locale, which need not be installed.
printf 'D:\\测试\n' >"$WINEPREFIX/drive_c/kelvanectl-paths.txt"

run 0 "" status
run 0 "" exempt add 'C:\Data' --from 'C:\kelvanectl-paths.txt'
run 2 "" exempt add 'C:\Data'
run 0 $'object code\nobject code\n' object add --code-stdin 'C:\Plans' 'C:\PROGRA~1\App'
run 0 $'tool code\ntool code\n' process add --code-stdin 'C:\Tools\tool.exe'
run 0 "" object list --json
holds ctrl.data 'C:\\Plans\r\n'
run 0 "" process list
holds pactrl.data 'C:\\Tools\\tool.exe\r\n'
run 0 "" exempt list
holds notctrl.data 'C:\\Data\r\nD:\\\xB2\xE2\xCA\xD4\r\n'
# Redirected, a list is in the system's code page, as a file of Windows
# text has it; its JSON is UTF-8.
prints 'D:\\\xB2\xE2\xCA\xD4\r\n' exempt list
prints '"D:\\\\\xE6\xB5\x8B\xE8\xAF\x95"' exempt list --json
run 1 $'wrong code\n' object remove --code-stdin 'C:\Plans'
run 0 $'object code\n' object remove --code-stdin 'C:\Plans'
run 0 "" object list
holds ctrl.data ''

# A byte that is no text in code page 936, a lead byte that no second byte
# follows: shown as \xHH in the quoted form, given in JSON as its bytes,
# and named again by the form as shown.
quoted="\$'C:\\\\Inv\\\\a\\x81'"
run 0 "" exempt add "$quoted" 'C:\Inv\a'
prints "  ${quoted//\\/\\\\}\r\n  C:\\\\Inv\\\\a\r\n" exempt list
holds notctrl.data 'C:\\Data\r\nD:\\\xB2\xE2\xCA\xD4\r\nC:\\Inv\\a\x81\r\nC:\\Inv\\a\r\n'
prints '"entries_hex":[null,null,"433a5c496e765c6181",null]' exempt list --json
run 0 "" exempt remove "$quoted" 'C:\Inv\a'
run 0 "" exempt list
holds notctrl.data 'C:\\Data\r\nD:\\\xB2\xE2\xCA\xD4\r\n'

# The driver stalls: Wine's device host that runs kelvane.sys is stopped,
# so that no request reaches it and none returns. Each command gives up
# after the device timeout, says so and exits 69; the guard kills one that
# waits for ever.
driver_host() {
  local pid
  for pid in $(pgrep -f 'winedevice\.exe'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      grep -q 'kelvane\.sys' "/proc/$pid/maps" 2>/dev/null; then
      echo "$pid"
      return
    fi
  done
  return 1
}
# run_stalled PATTERN ARGS...: the tool exits 69 within the guard, and its
# output matches PATTERN.
run_stalled() {
  local pattern=$1 status=0 output
  shift
  output=$(timeout 30 wine "$tool" "$@" </dev/null 2>&1) || status=$?
  [ "$status" -eq 69 ] || fail "stalled: kelvanectl $* exited $status, not 69:"$'\n'"$output"
  [[ "$output" == $pattern ]] || fail "stalled: kelvanectl $* said:"$'\n'"$output"
}
host=$(driver_host) || { echo "no device host runs kelvane.sys"; exit 1; }
kill -STOP "$host"
trap 'kill -CONT "$host"' EXIT
until [ "$(awk '{print $3}' "/proc/$host/stat")" = T ]; do :; done
run_stalled '*"status":"no-answer"*' --json exempt add 'C:\Stalled'
run_stalled 'kelvanectl: '* exempt list
run_stalled 'not-answering: '* status
kill -CONT "$host"
trap - EXIT

service stop
run 3 "" status
run 69 "" exempt add 'C:\Other'
run 69 "" exempt list
holds notctrl.data 'C:\\Data\r\nD:\\\xB2\xE2\xCA\xD4\r\n'

# looked LOCALE CHARSET LINE: with the service stopped, the tool's output
# under LOCALE, decoded from CHARSET, has LINE: where it looked for the
# driver, one sentence in each language.
looked() {
  local output
  output=$(LANG=$1 LC_ALL=$1 wine "$tool" exempt list </dev/null 2>&1 | iconv -f "$2" -t UTF-8 |
    tr -d '\r') || true
  grep -qxF -- "$3" <<<"$output" || fail "stopped, under $1: no line '$3' in:"$'\n'"$output"
}
looked C.UTF-8 ASCII \
  'kelvanectl: looked for the driver in the Kelvane service: the service manager says it is stopped'
looked zh_CN.UTF-8 GBK 'kelvanectl: 已检查驱动程序：Kelvane 服务已停止'

[ $failures -eq 0 ] && echo "kelvanectl.exe: every run as expected"
exit $((failures != 0))
