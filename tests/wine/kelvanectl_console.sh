#!/usr/bin/env bash
# kelvanectl.exe in a console, as a person runs it in a window: Chinese
# text shows as it is on a console whose code page (437) holds none of it,
# and the tool leaves that code page as it found it. The console is read
# back by console_screen.exe; it needs a display (scripts/test.sh gives
# one when there is none).
# usage: kelvanectl_console.sh CONSOLE_SCREEN.EXE KELVANECTL.EXE
set -euo pipefail
screen=$1
tool=$(winepath -w "$2")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# in_console ARGS...: what the console shows after the tool ran with ARGS
# in Chinese, in $output.
in_console() {
  output=$(LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$screen" 437 "$tool" "$@" </dev/null)
}

expect_line() {
  grep -qxF -- "$2" <<<"$output" || fail "$1: no line '$2' in:"$'\n'"$output"
}

in_console --help
expect_line "help" 'exit 0'
expect_line "help" 'code page 437'
expect_line "help" '用法：kelvanectl COMMAND [OPTIONS] [PATH...]'
expect_line "help" '退出码：'

# A character beyond code page 936 too: the console shows it.
in_console object add 'C:\กx'
expect_line "error" 'exit 65'
expect_line "error" 'code page 437'
grep -qF 'kelvanectl: C:\กx 含有' <<<"$output" || fail "error: the path not shown in:"$'\n'"$output"
expect_line "error" 'kelvanectl: 未发送任何请求'

[ "$failures" -eq 0 ] || exit 1
echo "kelvanectl.exe writes to a console in UTF-16"
