#!/usr/bin/env bash
# A translated page shows the very code blocks of its English page: the
# same playbooks, files and commands, in the same order.
#
#   check_same_blocks.sh ENGLISH.md TRANSLATED.md
set -euo pipefail
blocks() { awk '/^```/ { inside = !inside; print; next } inside' "$1"; }
diff -u <(blocks "$1") <(blocks "$2") ||
  { echo "$2: its code blocks are not those of $1" >&2; exit 1; }
