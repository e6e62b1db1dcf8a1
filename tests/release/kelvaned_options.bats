# kelvaned's own command line: --version, -h and --help answer at once;
# an unknown option is named as such, wherever it stands, and a known one
# at the end of the line needs its value. $KELVANED is the built daemon,
# $VERSION the project's, $KELVANED_BASH the script that starts it. Its
# messages follow the language of the locale (the zh_CN.UTF-8 locale comes
# from scripts/install-deps.sh).
bats_require_minimum_version 1.5.0

@test "--version and -h answer, whatever else stands on the line" {
  run -0 "$KELVANED" --version
  [ "$output" = "kelvaned $VERSION" ]
  for help in -h --help; do
    run -0 "$KELVANED" --root "$BATS_TEST_TMPDIR/root" "$help"
    [[ "${lines[0]}" == 'usage: kelvaned --root DIR '* ]]
  done
  [ ! -e "$BATS_TEST_TMPDIR/root" ]
}

@test "an unknown option is named, a missing value asked for" {
  run -64 "$KELVANED" --bogus
  [ "${lines[0]}" = "kelvaned: unknown option --bogus" ]
  run -64 "$KELVANED" --root "$BATS_TEST_TMPDIR/root" -v 5
  [ "${lines[0]}" = "kelvaned: unknown option -v" ]
  run -64 "$KELVANED" --root
  [ "${lines[0]}" = "kelvaned: --root needs a value" ]
  run -64 "$KELVANED" --frame-timeout 0 --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[0]}" = "kelvaned: --frame-timeout takes milliseconds, 1 to 3600000" ]
}

@test "the help is Chinese under zh_CN.UTF-8 and English under C" {
  run -0 env LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$KELVANED" --help
  [ "${lines[0]}" = '用法：kelvaned --root DIR [--frame-timeout MS] [--idle-timeout MS] [--journal-records N]' ]
  [[ "$output" == *'列表保存在 DIR/driver.state 中'* ]]
  run -0 env LANG=C LC_ALL= LC_MESSAGES= LANGUAGE= "$KELVANED" --help
  [ "${lines[0]}" = 'usage: kelvaned --root DIR [--frame-timeout MS] [--idle-timeout MS] [--journal-records N]' ]
  [[ "$output" == *'The lists persist in DIR/driver.state'* ]]
}

@test "a state file that does not parse is refused in the user's language" {
  mkdir -m 700 "$BATS_TEST_TMPDIR/root"
  echo garbage >"$BATS_TEST_TMPDIR/root/driver.state"
  chmod 600 "$BATS_TEST_TMPDIR/root/driver.state"
  run -65 env LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$KELVANED" --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[1]}" = '拒绝启动，该文件未作改动。如需以空列表启动，请先将其移走。' ]
  run -65 env LANG=C LC_ALL= LC_MESSAGES= LANGUAGE= "$KELVANED" --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[1]}" = 'Refusing to start; the file is left as it is. Move it away to start with empty lists.' ]
  [ "$(cat "$BATS_TEST_TMPDIR/root/driver.state")" = garbage ]
}

teardown() {
  if [ -n "${KELVANED_PID:-}" ]; then kill "$KELVANED_PID" || true; fi
}

# Runs the rest of the line in the locale $1 alone.
in_locale() {
  local locale=$1
  shift
  env LANG="$locale" LC_ALL= LC_MESSAGES= LANGUAGE= "$@"
}

@test "option errors are Chinese under zh_CN.UTF-8 and English under C" {
  run -64 in_locale zh_CN.UTF-8 "$KELVANED" --bogus
  [ "${lines[0]}" = 'kelvaned: 未知选项 --bogus' ]
  run -64 in_locale zh_CN.UTF-8 "$KELVANED" --frame-timeout 0 --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[0]}" = 'kelvaned: --frame-timeout 的值须为 1–3600000 毫秒' ]
  run -64 in_locale C "$KELVANED" --frame-timeout 0 --root "$BATS_TEST_TMPDIR/root"
  [ "${lines[0]}" = 'kelvaned: --frame-timeout takes milliseconds, 1 to 3600000' ]
  run -64 in_locale C "$KELVANED"
  [ "${lines[0]}" = 'kelvaned: --root DIR is required' ]
}

@test "the serving line is Chinese under zh_CN.UTF-8 and English under C" {
  source "$KELVANED_BASH"
  local root=$BATS_TEST_TMPDIR/root log=$BATS_TEST_TMPDIR/kelvaned.log
  export LC_ALL= LC_MESSAGES= LANGUAGE=
  LANG=zh_CN.UTF-8 start_kelvaned "$KELVANED" "$root" "$log" 3>&-
  kill "$KELVANED_PID" && wait "$KELVANED_PID"
  LANG=C start_kelvaned "$KELVANED" "$root" "$log" 3>&-
  kill "$KELVANED_PID" && wait "$KELVANED_PID"
  KELVANED_PID=
  run -0 cat "$log"
  [ "${#lines[@]}" -eq 2 ]
  [ "${lines[0]}" = "kelvaned: 正在提供服务，套接字为 $root/dev/Kelvane" ]
  [ "${lines[1]}" = "kelvaned: serving $root/dev/Kelvane" ]
}

@test "a root refused is refused in the user's language, the system's reason too" {
  local root=$BATS_TEST_TMPDIR/root
  mkdir -m 777 "$root"
  run -71 in_locale zh_CN.UTF-8 "$KELVANED" --root "$root"
  [ "${lines[0]}" = "kelvaned: $root 可被组或其他用户写入（模式 0777），其他用户可能替换其中的内容。请去掉他们的写权限（chmod go-w $root）。" ]
  run -71 in_locale C "$KELVANED" --root "$root"
  [ "${lines[0]}" = "kelvaned: $root is writable by group or others (mode 0777): another user could replace what it holds. Take their write access away (chmod go-w $root)." ]
  run -71 in_locale zh_CN.UTF-8 "$KELVANED" --root "$BATS_TEST_TMPDIR/none/root"
  [ "${lines[0]}" = "kelvaned: 无法创建 $BATS_TEST_TMPDIR/none/root: 没有那个文件或目录" ]
  run -71 in_locale C "$KELVANED" --root "$BATS_TEST_TMPDIR/none/root"
  [ "${lines[0]}" = "kelvaned: cannot create $BATS_TEST_TMPDIR/none/root: No such file or directory" ]
}
