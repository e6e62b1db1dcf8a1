#!/usr/bin/env bash
# A translated page shows the very code blocks of its English page: the
# same playbooks, files and commands, in the same order. A block is fenced
# (```) or indented by four spaces after a blank line.
#
#   check_same_blocks.sh ENGLISH.md TRANSLATED.md
set -euo pipefail
blocks() {
  awk '/^```/ { fenced = !fenced; print; next }
       fenced { print; next }
       /^    / && (indented || blank) { indented = 1; blank = 0; print; next }
       { indented = indented && /^$/; blank = /^$/ }' "$1"
}
diff -u <(blocks "$1") <(blocks "$2") ||
  { echo "$2: its code blocks are not those of $1" >&2; exit 1; }
