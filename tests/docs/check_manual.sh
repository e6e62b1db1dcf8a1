#!/usr/bin/env bash
# A manual page, made of the Markdown manual SOURCE, as whatis reads it
# and as man shows it; for a tool's page, also that it names every command,
# option and exit code the tool's help lists.
#
#   check_manual.sh PAGE SOURCE MANUAL NAME-SECTION EXIT-SECTION [TOOL]
#
# MANUAL is the header's name of the manual, NAME-SECTION and EXIT-SECTION
# the headings of its NAME and EXIT STATUS sections, in the page's language.
set -euo pipefail
page=$1 source=$2 manual=$3 name_section=$4 exit_section=$5 tool=${6:-}
fail() {
  echo "$page: $*" >&2
  exit 1
}
# The page's section HEADING, from its .SH line to the next one.
section() {
  sed -n "/^\\.SH \"\\{0,1\\}$1\"\\{0,1\\}\$/,/^\\.SH /p" "$page"
}

# The source's title is "name(8)"; its NAME section, "name - summary".
name=$(sed -n '1s/^# \(.*\)(8)$/\1/p' "$source")
summary=$(sed -n "/^## $name_section\$/,/^## /{/^##/d;p}" "$source" | paste -sd ' ' |
  sed 's/^ *//; s/ *$//')
[ -n "$name" ] && [ -n "$summary" ] || fail "$source has no title or no $name_section"

# whatis and apropos read the NAME section as the source has it.
[ -n "$(section "$name_section")" ] || fail "no section $name_section"
whatis=$(lexgrog "$page") || fail "no NAME section that whatis can read"
[ "$whatis" = "$page: \"$summary\"" ] || fail "whatis reads $whatis, not \"$summary\""

header=$(MANWIDTH=80 man --local-file "$page" 2>/dev/null | head -n 1)
[[ $header == "$name(8)"*"$manual"*"$name(8)" ]] || fail "header line: $header"

# man shows the page on an 80-column terminal without a troff warning (a
# table too wide, a line it cannot break or adjust). tbl's notice that a
# text block would not fit on a printed page is of paper, not of a
# terminal's one long page.
warnings=$(MANWIDTH=80 man --warnings --local-file "$page" 2>&1 >/dev/null |
  grep -v 'table text block will not fit on one page' || true)
[ -z "$warnings" ] || fail "troff warns at 80 columns: $warnings"

[ -n "$tool" ] || exit 0
# The page's text with roff's escaped hyphens plain again.
text=$(sed 's/\\-/-/g' "$page")
# Names are the same in every language: the English help lists them.
help=$(LC_ALL=C "$tool" --help)
while read -r command; do
  grep -qF -- "$command" <<<"$text" || fail "no command $command"
done < <(sed -n '/^Commands:/,/^$/s/^  \([a-z]*\( [a-z]*\)\{0,1\}\)  .*/\1/p' <<<"$help")
while read -r option; do
  grep -qF -- "$option" <<<"$text" || fail "no option $option"
done < <(sed -n '/^Options:/,/^$/s/^  .*\(--[a-z-]*\).*/\1/p' <<<"$help")
# Every exit code the help names has its row in EXIT STATUS: pandoc puts
# each cell of a table on a line of its own.
exits=$(section "$exit_section")
[ -n "$exits" ] || fail "no section $exit_section"
while read -r code; do
  grep -qx -- "$code" <<<"$exits" || fail "no exit status $code"
done < <(sed -n '/^Exit codes:/,/^$/s/^ *\([0-9][0-9]*\)  .*/\1/p' <<<"$help")
