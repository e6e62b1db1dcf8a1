#!/usr/bin/env bash
# kelvanectl.exe in Windows' UI language, which Wine takes from LANG: its
# help and a usage error in Simplified Chinese under zh_CN, in English
# otherwise, from the string tables made from the catalogue; the exit code
# is the same in both. Redirected, the text is in the system's code page,
# as other Windows tools write it: GBK (936) under zh_CN, where a character
# it lacks is "?" and the rest stays whole; ASCII in English.
# usage: kelvanectl_language.sh KELVANECTL.EXE (WINEPREFIX names the prefix)
set -euo pipefail
tool=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

raw=$(mktemp)
trap 'rm -f "$raw"' EXIT

# run_in LOCALE CHARSET ARGS...: the tool's standard output and error,
# decoded from CHARSET, without their CRs, in $output, and its exit code
# in $exit_code.
run_in() {
  local locale=$1 charset=$2
  shift 2
  exit_code=0
  LANG=$locale LC_ALL=$locale wine "$tool" "$@" </dev/null >"$raw" 2>&1 || exit_code=$?
  output=$(iconv -f "$charset" -t UTF-8 "$raw") || fail "kelvanectl $* under $locale: not $charset"
  output=${output//$'\r'/}
}

expect_line() {
  grep -qxF -- "$2" <<<"$output" || fail "$1: no line '$2' in:"$'\n'"$output"
}

run_in zh_CN.UTF-8 GBK --help
expect_line "help in Chinese" '用法：kelvanectl COMMAND [OPTIONS] [PATH...]'
expect_line "help in Chinese" '退出码：'
run_in C.UTF-8 ASCII --help
expect_line "help in English" 'Usage: kelvanectl COMMAND [OPTIONS] [PATH...]'

run_in zh_CN.UTF-8 GBK object frob
expect_line "error in Chinese" 'kelvanectl: 未知命令 object frob'
[ "$exit_code" -eq 64 ] || fail "exit $exit_code in Chinese, not 64"
run_in C.UTF-8 ASCII object frob
expect_line "error in English" 'kelvanectl: unknown command object frob'
[ "$exit_code" -eq 64 ] || fail "exit $exit_code in English, not 64"

run_in zh_CN.UTF-8 GBK object add 'C:\กx'
grep -qF 'kelvanectl: C:\?x 含有' <<<"$output" || fail "no 'C:\?x' in:"$'\n'"$output"
expect_line "the line after" 'kelvanectl: 未发送任何请求'

[ "$failures" -eq 0 ] || exit 1
echo "kelvanectl.exe speaks the UI language"
