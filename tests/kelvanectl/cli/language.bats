# kelvanectl in the user's language: Simplified Chinese under a zh_CN
# locale, English under C, as gettext chooses; what scripts read (JSON,
# exit codes) is the same in both. Needs the zh_CN.UTF-8 locale
# (scripts/install-deps.sh makes it).
load ../../support/kelvaned

zh() { LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= kelvanectl "$@"; }
en() { LANG=C LC_ALL= LC_MESSAGES= LANGUAGE= kelvanectl "$@"; }

setup() {
  locale -a | grep -qix 'zh_CN.utf-\?8' || {
    echo "the zh_CN.UTF-8 locale is missing: run scripts/install-deps.sh" >&2
    return 1
  }
}

@test "the help is Chinese under zh_CN.UTF-8 and English under C" {
  run -0 zh --help
  [ "${lines[0]}" = '用法：kelvanectl COMMAND [OPTIONS] [PATH...]' ]
  [[ "$output" =~ $'\n'\ \ object\ add\ +将文件或目录设为受控对象$'\n' ]]
  [[ "$output" == *'   65  路径或授权码无法发送'* ]]
  [[ "$output" != *'Usage'* ]]

  run -0 en --help
  [ "${lines[0]}" = 'Usage: kelvanectl COMMAND [OPTIONS] [PATH...]' ]
  [[ "$output" =~ $'\n'\ \ object\ add\ +put\ files\ or\ directories\ under\ control$'\n' ]]

  run -0 zh object rekey --help
  [ "${lines[0]}" = '用法：kelvanectl object rekey [--code-stdin] [--from FILE] [--keep-going] [--idempotent] [PATH...]' ]
  [[ "$output" == *'    4  授权码错误'* ]]
}

@test "an error is Chinese under zh_CN.UTF-8, English under C, with one exit code" {
  run -64 --separate-stderr zh object frob
  [ "$stderr" = $'kelvanectl: 未知命令 object frob\n请尝试执行“kelvanectl object --help”。' ]

  run -64 --separate-stderr en object frob
  [ "$stderr" = $'kelvanectl: unknown command object frob\nTry \'kelvanectl object --help\'.' ]
}

@test "a message that names a label's code reads as one sentence in Chinese" {
  printf '[[object]]\npath = "/srv/报告.doc"\nlabel = "finance"\n' >"$BATS_TEST_TMPDIR/policy.toml"
  run -66 --separate-stderr setsid -w env LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
    "${KELVANECTL_LINE[@]}" apply "$BATS_TEST_TMPDIR/policy.toml" </dev/null
  [ "${stderr_lines[-1]}" = 'kelvanectl: 没有可用于输入标签 finance 的授权码的终端；请使用 --code-stdin 从标准输入提供' ]
}

@test "LC_ALL, LC_MESSAGES and LANGUAGE choose as gettext does" {
  run -64 --separate-stderr env LANG=C LC_MESSAGES=zh_CN.UTF-8 "${KELVANECTL_LINE[@]}" frob
  [ "${stderr_lines[0]}" = 'kelvanectl: 未知命令 frob' ]
  run -64 --separate-stderr env LANG=zh_CN.UTF-8 LC_ALL=C "${KELVANECTL_LINE[@]}" frob
  [ "${stderr_lines[0]}" = 'kelvanectl: unknown command frob' ]
  # LANGUAGE picks among languages of a locale that is not C.
  run -64 --separate-stderr env LANG=zh_CN.UTF-8 LANGUAGE=en "${KELVANECTL_LINE[@]}" frob
  [ "${stderr_lines[0]}" = 'kelvanectl: unknown command frob' ]
}

@test "an outcome and the driver's answer are Chinese, each path as given" {
  run -0 --separate-stderr zh exempt add /var/cache/临时
  [ "$output" = '/var/cache/临时: 已设为非受控目录' ]
  run -3 --separate-stderr zh exempt remove /srv/没有
  [ "$output" = '/srv/没有: 未删除：不是非受控目录，或无法识别驱动程序的应答；列表未显示该路径为非受控目录' ]
  run -0 zh exempt list
  [ "$output" = $'非受控目录（1）：\n  /var/cache/临时' ]
  run -0 zh exempt remove /var/cache/临时
}

@test "the code page is named in Chinese, in a refused path and a refused code" {
  run -65 --separate-stderr zh exempt add '/srv/😀'
  [ "$stderr" = $'kelvanectl: /srv/😀 含有字符“😀”（U+1F600），无法用 GBK 表示\nkelvanectl: 未发送任何请求' ]
  run -65 --separate-stderr zh --json object add --code-stdin /srv/a <<<'码😀'
  [[ "$output" == *'"message":"the new authorization code holds characters that GBK cannot hold"'* ]]
}

@test "--json is the same whatever the language" {
  run -0 en exempt add /var/cache/缓存
  # Each leaves the lists as they were, so both languages see one state;
  # standard input is empty, so no code is ever given.
  local commands=(
    "status"
    "object list"
    "exempt list"
    "exempt add /var/cache/缓存"
    "exempt remove /srv/没有 /srv/也没有 --keep-going"
    "object remove --code-stdin /srv/没有"
    "object frob"
    "object add /srv/a --from /nonexistent/paths"
    "object add --code-stdin /srv/a"
    "apply /nonexistent/policy.toml"
  )
  for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    run --separate-stderr en --json "${words[@]}" </dev/null
    local english=$output english_status=$status
    run --separate-stderr zh --json "${words[@]}" </dev/null
    [ "$status" -eq "$english_status" ]
    [ "$output" = "$english" ]
  done
}

@test "a real --prune run refused names the drift without a dry run's words" {
  run -0 zh exempt add /tmp/语言
  : >"$BATS_TEST_TMPDIR/empty.toml"
  run -65 --separate-stderr zh apply --prune "$BATS_TEST_TMPDIR/empty.toml"
  [[ "$stderr" == *'kelvanectl: 非受控目录 /tmp/语言: 配置漂移，将清除'$'\n'* ]]
  [[ "$stderr" != *'试运行'* ]]
  run -0 zh exempt remove /tmp/语言
}

@test "a rotation run again, and one under neither code, read as Chinese sentences" {
  local policy=$BATS_TEST_TMPDIR/rotate.toml object=/tmp/轮换.doc
  printf '[[object]]\npath = "%s"\nlabel = "finance"\n' "$object" >"$policy"
  printf 'finance=旧\n' | zh apply --code-stdin "$policy"
  printf 'finance=旧\nfinance=新\n' | zh apply --code-stdin --rotate finance "$policy"
  run -0 zh apply --code-stdin --rotate finance "$policy" < <(printf 'finance=旧\nfinance=新\n')
  [[ "$output" == *"受控对象 $object: 已轮换：已持有 finance 的新授权码"$'\n'* ]]
  run -4 zh apply --code-stdin --rotate finance "$policy" < <(printf 'finance=甲\nfinance=乙\n')
  [[ "$output" == *"受控对象 $object: 既不持有 finance 的当前授权码，也不持有其新授权码：授权码错误"$'\n'* ]]
  printf '新\n' | zh object remove --code-stdin "$object"
}

@test "a TOML syntax error is a sentence of the catalogue around toml++'s words" {
  printf 'a = @\n' >"$BATS_TEST_TMPDIR/p.toml"
  run -65 --separate-stderr zh apply "$BATS_TEST_TMPDIR/p.toml"
  [[ "$stderr" == "kelvanectl: $BATS_TEST_TMPDIR/p.toml:1: 不是有效的 TOML："?* ]]
  run -65 --separate-stderr en apply "$BATS_TEST_TMPDIR/p.toml"
  [[ "$stderr" == "kelvanectl: $BATS_TEST_TMPDIR/p.toml:1: not TOML: "?* ]]
  local detail=${stderr#*not TOML: }
  # JSON keeps the English, toml++'s words included, whatever the language.
  run -65 --separate-stderr zh --json apply "$BATS_TEST_TMPDIR/p.toml"
  [[ "$output" == *"\"message\":\"$BATS_TEST_TMPDIR/p.toml:1: not TOML: ${detail%%$'\n'*}\""* ]]
}

# The runs of two or more English words in $1, after taking out what stays
# English in every language: the words given after it (the names a test
# typed), paths, options, placeholders, table names, the tool's own names
# and command words, the names of formats, and toml++'s own words after
# the sentence that names them.
english_runs() {
  local text=$1 word
  for word in "${@:2}"; do text=${text//"$word"/ }; done
  LC_ALL=C sed -E \
    -e 's#[^[:space:]]*[/\\][^[:space:][:punct:]]*# #g' \
    -e 's#TOML：.*#TOML#' \
    -e 's#--[a-z][a-z-]*# #g' \
    -e 's#\[\[?[a-z]+\]\]?# #g' \
    -e 's#LABEL=CODE|UTF-8# #g' \
    -e 's#\b(TOML|GBK|kelvanectl|object|process|exempt|add|remove|list|apply|[A-Z]{2,})\b# #g' \
    <<<"$text" | LC_ALL=C grep -oE '[A-Za-z]+([[:space:][:punct:]]+[A-Za-z]+)+' || true
}

@test "errors and an apply's plan under zh_CN hold no English sentence" {
  printf 'a = @\n' >"$BATS_TEST_TMPDIR/syntax.toml"
  printf '[[exempt]]\npath = "data/x"\n' >"$BATS_TEST_TMPDIR/relative.toml"
  printf '[[exempt]]\npath = "/tmp/新"\n' >"$BATS_TEST_TMPDIR/plan.toml"
  : >"$BATS_TEST_TMPDIR/empty.toml"
  run -0 zh exempt add /tmp/旧
  # Each: the exit code, then the arguments.
  local cases=(
    "64 object add --frob /srv/a"
    "64 frob"
    "66 object add --from /nonexistent/paths"
    "65 apply $BATS_TEST_TMPDIR/syntax.toml"
    "65 apply $BATS_TEST_TMPDIR/relative.toml"
    "65 apply --prune $BATS_TEST_TMPDIR/empty.toml"
    "0 apply --dry-run --prune $BATS_TEST_TMPDIR/plan.toml"
  )
  for case in "${cases[@]}"; do
    read -ra words <<<"$case"
    run -"${words[0]}" zh "${words[@]:1}" </dev/null
    [ -n "$output" ]
    run -0 english_runs "$output" "${words[@]:1}"
    [ -z "$output" ] || { echo "English in: ${case#* }: $output" >&2; return 1; }
  done
  # Where the driver was looked for, when there is none.
  run -69 env KELVANE_ROOT="$BATS_TEST_TMPDIR/nowhere" LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= \
    LANGUAGE= "${KELVANECTL_LINE[@]}" exempt list
  [[ "$output" == *"未找到驱动程序：$BATS_TEST_TMPDIR/nowhere/dev/Kelvane 套接字不存在"* ]]
  run -0 english_runs "$output" "$BATS_TEST_TMPDIR/nowhere"
  [ -z "$output" ]
  run -0 zh exempt remove /tmp/旧
}

@test "the exports a library lacks are listed with the enumeration comma, JSON with commas" {
  run -72 zh --library libm.so.6 exempt list
  [[ "$output" == 'kelvanectl: 库 /'*'libm.so.6 缺少导出函数：OnNoCtrlAdd、OnNoCtrlDel、OnAddDirectory、'* ]]
  run -72 zh --json --library libm.so.6 exempt list
  [[ "$output" == *'lacks the exports OnNoCtrlAdd, OnNoCtrlDel, OnAddDirectory, '* ]]
}

# In GB18030: "$1" converted from UTF-8, its last line end dropped.
gb18030() { iconv -f UTF-8 -t GB18030 <<<"$1"; }
gb() { LANG=zh_CN.GB18030 LC_ALL= LC_MESSAGES= LANGUAGE= kelvanectl "$@"; }

@test "under a GB18030 locale text is typed and shown in GB18030, and JSON stays UTF-8" {
  locale -a | grep -qix 'zh_CN.gb18030' || {
    echo "the zh_CN.GB18030 locale is missing: run scripts/install-deps.sh" >&2
    return 1
  }
  local path=/tmp/国标
  run -0 --separate-stderr gb exempt add "$(gb18030 "$path")"
  [ "$output" = "$(gb18030 "$path: 已设为非受控目录")" ]
  run -0 gb exempt list
  [[ "${lines[0]}" == "$(gb18030 非受控目录（)"* ]]
  [[ "$output" == *$'\n'"$(gb18030 "  $path")"* ]]
  run -0 gb --json exempt list
  [[ "$output" == *'"entries":['*'"'"$path"'"'* ]]
  # A character GB18030 has and GBK lacks, typed in GB18030, is named in it.
  run -65 --separate-stderr gb exempt add "$(gb18030 /srv/䶮)"
  [ "$stderr" = "$(gb18030 $'kelvanectl: /srv/䶮 含有字符“䶮”（U+4DAE），无法用 GBK 表示\nkelvanectl: 未发送任何请求')" ]
  # A system message (strerror) is shown in GB18030 too.
  run -66 --separate-stderr gb exempt add --from /nonexistent
  [ "$stderr" = "$(gb18030 'kelvanectl: 无法读取 /nonexistent：没有那个文件或目录')" ]
  run -0 gb exempt remove "$(gb18030 "$path")"
}

@test "a catalogue whose translation takes other arguments gives way to English" {
  mkdir -p "$BATS_TEST_TMPDIR/locale/zh_CN/LC_MESSAGES"
  # A %s more than the key takes, and a %n: printf would read and write
  # memory it was never given. The next message keeps its arguments.
  cat >"$BATS_TEST_TMPDIR/hostile.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "unknown command %s %s"
msgstr "%s%s%s%n"

msgid "Try 'kelvanectl%s --help'."
msgstr "请尝试“kelvanectl%s --help”。"
PO
  msgfmt -o "$BATS_TEST_TMPDIR/locale/zh_CN/LC_MESSAGES/kelvane.mo" "$BATS_TEST_TMPDIR/hostile.po"
  KELVANE_LOCALEDIR="$BATS_TEST_TMPDIR/locale" run -64 --separate-stderr zh object frob
  [ "$stderr" = $'kelvanectl: unknown command object frob\n请尝试“kelvanectl object --help”。' ]
}
