#!/usr/bin/env bash
# kelvanectl.exe's audit records under Wine, whose event log keeps
# nothing: its advapi32 prints each ReportEventW call and its strings on the
# eventlog debug channel, which this reads. A change is one event of the
# source kelvane, its ID and type by action and outcome, its thirteen
# strings the record's fields in order; a list records none; no string
# holds the code.
# usage: kelvanectl_audit.sh KELVANECTL.EXE (WINEPREFIX names the prefix)
set -euo pipefail
tool=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/service.bash"
restart_service

# events INPUT ARGS...: the tool's ReportEventW calls, a line each
# (type,category,ID,...), then the line's strings, a line each.
events() {
  local input=$1
  shift
  printf '%s' "$input" | WINEDEBUG=+eventlog wine "$tool" "$@" 2>&1 >/dev/null |
    sed -n 's/^.*fixme:advapi:ReportEventW (\([^)]*\)): stub.*$/event \1/p
            s/^.*:eventlog:ReportEventW L"\(.*\)"\r\?$/\1/p' || true
}

# A path beyond ASCII comes in a UTF-8 file: Wine's command line follows the
# host's locale. Wine shows a character past ASCII as \XXXX.
printf 'C:\\审计 x\n' >"$WINEPREFIX/drive_c/kelvanectl-audit.txt"
record=$(events "" exempt add --from 'C:\kelvanectl-audit.txt')
mapfile -t lines <<<"$record"
[ "${#lines[@]}" -eq 14 ] || fail "not one event of 13 strings:"$'\n'"$record"
# Information (4), category 0, ID 1001 with the informational bits, a user,
# 13 strings.
[[ "${lines[0]}" =~ ^event\ [0-9A-F]+,0x0004,0x0000,0x400003e9,[0-9A-F]{8},0x000d, ]] ||
  fail "event: ${lines[0]}"
[[ "${lines[0]}" == *,00000000,0x000d,* ]] && fail "no user SID: ${lines[0]}"
expected=(kelvanectl "$(wine "$tool" --version </dev/null 2>/dev/null | tr -d '\r' | awk '{print $2; exit}')"
  add exempt 'C:\\\5ba1\8ba1 x' added 1)
for i in "${!expected[@]}"; do
  [ "${lines[i + 1]}" = "${expected[i]}" ] || fail "string $((i + 1)): '${lines[i + 1]}', not '${expected[i]}'"
done
[[ "${lines[9]}" =~ ^S-1-5-[0-9-]+$ ]] || fail "SID: ${lines[9]}"
[[ "${lines[11]}" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$ ]] || fail "time: ${lines[11]}"
[ "${lines[12]}${lines[13]}" = -- ] || fail "policy and run outside apply: ${lines[12]} ${lines[13]}"

# A removal that the driver refuses: a warning (2), ID 1004.
code='audit code'
events "$code"$'\n' object add --code-stdin 'C:\Audited' >/dev/null
refused=$(events "not the code"$'\n' object remove --code-stdin 'C:\Audited')
[[ "$(head -n 1 <<<"$refused")" =~ ^event\ [0-9A-F]+,0x0002,0x0000,0x800003ec, ]] ||
  fail "a refused removal: $(head -n 1 <<<"$refused")"
grep -q 'code' <<<"$refused" && fail "a string holds a code:"$'\n'"$refused"

# A list changes nothing, and records nothing.
[ -z "$(events "" exempt list)" ] || fail "a list was recorded"

[ $failures -eq 0 ] && echo "kelvanectl.exe: one event per change, with its strings"
exit $((failures != 0))
