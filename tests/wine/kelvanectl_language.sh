#!/usr/bin/env bash
# kelvanectl.exe in Windows' UI language, which Wine takes from LANG: its
# help and a usage error in Simplified Chinese under zh_CN, in English
# otherwise, from the string tables made from the catalogue; the exit code
# is the same in both.
# usage: kelvanectl_language.sh KELVANECTL.EXE (WINEPREFIX names the prefix)
set -euo pipefail
tool=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run_in LOCALE ARGS...: the tool's standard output and error, without
# their CRs, in $output, and its exit code in $exit_code.
run_in() {
  local locale=$1
  shift
  exit_code=0
  output=$(LANG=$locale LC_ALL=$locale wine "$tool" "$@" </dev/null 2>&1) || exit_code=$?
  output=${output//$'\r'/}
}

expect_line() {
  grep -qxF -- "$2" <<<"$output" || fail "$1: no line '$2' in:"$'\n'"$output"
}

run_in zh_CN.UTF-8 --help
expect_line "help in Chinese" '用法：kelvanectl COMMAND [OPTIONS] [PATH...]'
expect_line "help in Chinese" '退出码：'
run_in C.UTF-8 --help
expect_line "help in English" 'Usage: kelvanectl COMMAND [OPTIONS] [PATH...]'

run_in zh_CN.UTF-8 object frob
expect_line "error in Chinese" 'kelvanectl: 未知命令 object frob'
[ "$exit_code" -eq 64 ] || fail "exit $exit_code in Chinese, not 64"
run_in C.UTF-8 object frob
expect_line "error in English" 'kelvanectl: unknown command object frob'
[ "$exit_code" -eq 64 ] || fail "exit $exit_code in English, not 64"

[ "$failures" -eq 0 ] || exit 1
echo "kelvanectl.exe speaks the UI language"
