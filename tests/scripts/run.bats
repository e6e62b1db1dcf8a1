#!/usr/bin/env bats
# scripts/run.sh, on the build tree under test ($KELVANE_BUILD) and a root
# folder of its own.
bats_require_minimum_version 1.5.0

setup() {
  export KELVANE_ROOT="$BATS_TEST_TMPDIR/root"
}

teardown() {
  local root pid
  for root in "$BATS_TEST_TMPDIR"/root*; do
    for pid in $(kelvaneds_serving "$root"); do kill "$pid"; done
  done
}

# The processes whose command line is kelvaned serving the root folder $1.
kelvaneds_serving() {
  local cmdline
  local -a words
  for cmdline in /proc/[0-9]*/cmdline; do
    mapfile -d '' words 2>/dev/null <"$cmdline" || continue
    [[ ${#words[@]} -eq 3 && ${words[0]} == */kelvaned && ${words[1]} == --root &&
      ${words[2]} == "$1" ]] || continue
    cmdline=${cmdline%/cmdline}
    echo "${cmdline#/proc/}"
  done
}

@test "run.sh started twice at once starts one kelvaned, and each says what it did" {
  local out=$BATS_TEST_TMPDIR
  bash "$RUN_SH" --help >"$out/1.out" 2>"$out/1.err" 3>&- &
  local first=$!
  bash "$RUN_SH" --help >"$out/2.out" 2>"$out/2.err" 3>&- &
  wait "$first"
  wait $!

  # One started the driver, the other found it.
  run -0 cat "$out/1.err" "$out/2.err"
  [ "${#lines[@]}" -eq 2 ]
  local started found
  started=$(grep '^Started kelvaned (pid [0-9]*) in '"$KELVANE_ROOT"'; ' <<<"$output")
  found=$(grep -Fx "Found kelvaned running in $KELVANE_ROOT; using it." <<<"$output")
  [ -n "$started" ] && [ -n "$found" ]

  # The pid it gave is the one kelvaned that serves the root.
  local pid=${started#Started kelvaned (pid }
  pid=${pid%%)*}
  [ "$(kelvaneds_serving "$KELVANE_ROOT")" = "$pid" ]

  # It answers; both went on to run kelvanectl.
  run -0 "$KELVANE_BUILD/tools/kelvanectl/kelvanectl" --library "$KELVANE_BUILD/src/libkelvane.so" status
  [ "$(cat "$out/1.out" "$out/2.out" | grep -c '^Usage: kelvanectl ')" -eq 2 ]
}

@test "run.sh under umask 000 leaves nothing in the root that others may write" {
  umask 000
  run -0 bash "$RUN_SH" --help 3>&-
  local path
  for path in "$KELVANE_ROOT" "$KELVANE_ROOT/dev" "$KELVANE_ROOT/system32"; do
    [ "$(stat -c %a "$path")" = 700 ]
  done
  for path in run.lock kelvaned.log; do
    [ "$(stat -c %a "$KELVANE_ROOT/$path")" = 600 ]
  done
}

# A command and then the guided session, under the locale $1, in a root
# folder of its own: the command starts the driver and puts the session's
# object under control already, so that the session's own add fails and
# shows its exit code, and the session finds the driver running.
session_in() {
  export LANG=$1 LC_ALL='' LC_MESSAGES='' LANGUAGE='' KELVANE_ROOT=$BATS_TEST_TMPDIR/root-$1
  mkdir -p "$KELVANE_ROOT/demo" && : >"$KELVANE_ROOT/demo/报告.doc"
  printf 'demo code 1234\n' | bash "$RUN_SH" object add --code-stdin "$KELVANE_ROOT/demo/报告.doc"
  bash "$RUN_SH"
}

# Whether the session under the locale $1 said each line given, whole, in
# its standard output or error: ROOT in a line is its root folder, PID its
# kelvaned's process.
said_in() {
  local root=$BATS_TEST_TMPDIR/root-$1 line
  local pid
  pid=$(kelvaneds_serving "$root")
  [ -n "$pid" ]
  for line in "${@:2}"; do
    line=${line//ROOT/$root}
    grep -Fqx -- "${line//PID/$pid}" "$BATS_TEST_TMPDIR/$1.out" "$BATS_TEST_TMPDIR/$1.err" ||
      { echo "under $1, no line: ${line//PID/$pid}" >&2; return 1; }
  done
}

@test "run.sh speaks Chinese under zh_CN.UTF-8 and English under C" {
  locale -a | grep -qix 'zh_CN.utf-\?8' || {
    echo "the zh_CN.UTF-8 locale is missing: run scripts/install-deps.sh" >&2
    return 1
  }
  local locale
  local -a sessions
  for locale in zh_CN.UTF-8 C; do
    session_in "$locale" >"$BATS_TEST_TMPDIR/$locale.out" 2>"$BATS_TEST_TMPDIR/$locale.err" 3>&- &
    sessions+=($!)
  done
  wait "${sessions[0]}"
  wait "${sessions[1]}"

  said_in zh_CN.UTF-8 \
    '已在 ROOT 中启动 kelvaned（进程号 PID），它将持续运行；如需停止，请执行 kill PID。' \
    '检测到 kelvaned 已在 ROOT 中运行，将直接使用。' \
    '分步演示：操作 ROOT 中的驱动程序。' \
    '每个请求都需经过驱动程序的确认等待（1 秒）。' \
    '==> kelvanectl object add --code-stdin ROOT/demo/报告.doc   （授权码从标准输入读取）' \
    '（退出码 2）' \
    '下一步：bash scripts/run.sh object list（列出受控对象），或任何 kelvanectl 命令（bash scripts/run.sh --help）；手册见 docs/kelvanectl.md。'
  run -1 grep -E 'kelvaned \(pid|Found|guided|Every|codes on|exit code' "$BATS_TEST_TMPDIR"/zh_CN.UTF-8.*

  said_in C \
    'Started kelvaned (pid PID) in ROOT; it keeps running: kill PID stops it.' \
    'Found kelvaned running in ROOT; using it.' \
    'A guided session against the driver in ROOT.' \
    "Every request takes the driver's one-second settle delay." \
    '==> kelvanectl object add --code-stdin ROOT/demo/报告.doc   (codes on standard input)' \
    '(exit code 2)' \
    'Next: bash scripts/run.sh object list, or any kelvanectl command (bash scripts/run.sh --help); the manual is docs/kelvanectl.md.'
  # The session's paths are its own, made in the root: no warning of a missing one.
  run -1 grep -E 'does not exist|仍将发送' "$BATS_TEST_TMPDIR"/{C,zh_CN.UTF-8}.{out,err}
}

@test "start_kelvaned tells of a daemon that ended at once in the user's language" {
  source "${RUN_SH%/*}/kelvaned.bash"
  # A root whose name reads like a variable of the message: it is shown as
  # it is, never expanded.
  local daemon=$BATS_TEST_TMPDIR/kelvaned root=$BATS_TEST_TMPDIR/'root $log'
  printf '#!/bin/sh\necho "kelvaned: refused" >&2\nexit 71\n' >"$daemon"
  chmod +x "$daemon"
  export KELVANE_LOCALEDIR=$KELVANE_BUILD/share/locale LC_ALL='' LC_MESSAGES='' LANGUAGE=''
  # Each locale, and what it says: ROOT the root folder, LOG the log.
  local case locale said
  for case in 'zh_CN.UTF-8:ROOT 中的 kelvaned 未响应；其日志 LOG 如下：' \
    'C:kelvaned does not answer in ROOT; its log, LOG:'; do
    locale=${case%%:*} said=${case#*:}
    said=${said/ROOT/$root}
    said=${said/LOG/$BATS_TEST_TMPDIR/$locale.log}
    LANG=$locale run -1 --separate-stderr \
      start_kelvaned "$daemon" "$root" "$BATS_TEST_TMPDIR/$locale.log" 3>&-
    [ "$stderr" = "$said"$'\n'"kelvaned: refused" ]
  done
}
