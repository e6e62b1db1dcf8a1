# block FILE HEADING LANGUAGE N: the Nth block fenced as ```LANGUAGE in the
# section of FILE that starts with the heading line HEADING (any level),
# without its fences: a doc's commands and files, to be run as written.
block() {
  awk -v heading="$2" -v fence="\`\`\`$3" -v wanted="$4" '
    /^```/ { fenced = !fenced }
    !fenced && /^#+ / { inside = ($0 == heading) }
    inside && $0 == fence { count++; taken = (count == wanted); next }
    taken && /^```$/ { taken = 0 }
    taken { print }' "$1"
}
