#!/usr/bin/env bash
# A translated page shows the very code blocks of its English page: the
# same playbooks, files and commands, in the same order. A block is fenced
# (```) or indented by four spaces after a blank line. What a tool prints
# for a person is in the page's language: a block that a line
# `<!-- output -->` (indented as the text round it) marks, in both pages,
# is compared by that mark alone. A comment in a block (# or // after a
# space, to the line's end) is the page's language too, and left out.
#
#   check_same_blocks.sh ENGLISH.md TRANSLATED.md
set -euo pipefail
blocks() {
  awk 'function show() { if (!output) { sub(/(^|[ \t]+)(#|\/\/) .*$/, ""); print } }
       /^ *<!-- output -->$/ { print; output = 1; next }
       /^```/ { fenced = !fenced; show(); if (!fenced) output = 0; next }
       fenced { show(); next }
       /^    / && (indented || blank) { indented = 1; blank = 0; show(); next }
       { if (!/^$/) output = 0; indented = indented && /^$/; blank = /^$/ }' "$1"
}
diff -u <(blocks "$1") <(blocks "$2") ||
  { echo "$2: its code blocks are not those of $1" >&2; exit 1; }
