#!/usr/bin/env bats
# The bash completion that kelvanectl prints, sourced into this shell and
# asked the way bash asks it: the words of the line so far, the cursor in
# the last one.
bats_require_minimum_version 1.5.0

setup_file() {
  "$KELVANECTL" completion bash >"$BATS_FILE_TMPDIR/kelvanectl.bash"
}

setup() {
  source "$BATS_FILE_TMPDIR/kelvanectl.bash"
  mkdir -p "$BATS_TEST_TMPDIR/policies"
  touch "$BATS_TEST_TMPDIR/report.doc" "$BATS_TEST_TMPDIR/readme.txt"
}

# Completes LINE (words split at spaces; a trailing space starts an empty
# word) and prints the candidates on one line, sorted.
completions() {
  local -a COMP_WORDS
  read -ra COMP_WORDS <<<"$1"
  [[ "$1" == *' ' ]] && COMP_WORDS+=('')
  local COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kelvanectl
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

@test "it is registered for kelvanectl" {
  run -0 complete -p kelvanectl
  [ "$output" = 'complete -o filenames -F _kelvanectl kelvanectl' ]
}

@test "commands, the verbs of each list, and options are completed" {
  local dir=$BATS_TEST_TMPDIR
  local -a cases=(
    'kelvanectl |apply completion exempt export help object process show-plan status validate'
    'kelvanectl ob|object'
    'kelvanectl object |add list rekey remove'
    'kelvanectl exempt r|remove'
    'kelvanectl help process |add list remove'
    'kelvanectl completion |bash'
    'kelvanectl --json object |add list rekey remove'
    'kelvanectl --library lib.so process |add list remove'
    'kelvanectl --from = paths.txt exempt |add list remove'
    'kelvanectl --j|--json'
    'kelvanectl exempt add --|--from --help --idempotent --json --keep-going --library --quiet --verbose'
    'kelvanectl object add --co|--code-stdin'
    'kelvanectl object list -|--help --json --library --quiet -h -q'
    'kelvanectl completion bash -|--help -h'
    'kelvanectl status |'
    'kelvanectl object list |'
    'kelvanectl object delete |'
    "kelvanectl object add $dir/re|$dir/readme.txt $dir/report.doc"
    "kelvanectl exempt remove /a $dir/po|$dir/policies"
    "kelvanectl object add -- $dir/rep|$dir/report.doc"
    'kelvanectl object add -- --|'
    "kelvanectl status --library $dir/rep|$dir/report.doc"
    "kelvanectl object add --from=$dir/rea|$dir/readme.txt"
    "kelvanectl help object add $dir/re|"
  )
  local case line expected
  for case in "${cases[@]}"; do
    line=${case%%|*} expected=${case#*|}
    # bash splits "--from=FILE" into three words.
    line=${line/--from=/--from = }
    run -0 completions "$line"
    [ "$output" = "$expected" ] || {
      echo "completing '$line': '$output', not '$expected'"
      return 1
    }
  done
}

@test "every command and option of the help is completed" {
  local command noun verb help options
  while read -r command; do
    noun=${command% *} verb=${command#* }
    if [ "$noun" != "$command" ]; then
      run -0 completions "kelvanectl $noun "
      [[ " $output " == *" $verb "* ]] || { echo "$noun: no $verb in '$output'"; return 1; }
    fi
    help=$("$KELVANECTL" $command --help)
    options=$(sed -n '/^Options:/,/^$/s/^  \(-[^ ,]*\)\(, \(-[^ ,]*\)\)\{0,1\}.*/\1 \3/p' <<<"$help" |
      tr ' ' '\n' | grep . | LC_ALL=C sort | paste -sd ' ')
    run -0 completions "kelvanectl $command -"
    [ "$output" = "$options" ] || { echo "$command: '$output', help: '$options'"; return 1; }
  done < <("$KELVANECTL" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z]*\( [a-z]*\)\?\)  .*/\1/p')
}
