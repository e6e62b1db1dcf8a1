# The audit trail read back from a journal: run with a journald of its own
# (tests/support/private_log.sh with KELVANE_TEST_JOURNALD=1), the records
# of kelvanectl as journalctl shows them, and docs/audit.md's commands for
# "what changed since T, and by whom" run as the page writes them.
load ../../support/kelvaned

setup() {
  [ "${KELVANE_PRIVATE_LOG:-}" = inside ] || skip "no private journal here (needs root or a user namespace)"
}

# The page's commands of one section, each a line (its continuations joined).
page_commands() {
  awk -v section="$1" '
    /^## / { inside = ($0 == "## " section) }
    inside && /^```/ { block = !block; next }
    inside && block { line = line $0; if (sub(/\\$/, "", line)) next; print line; line = "" }
  ' "$BATS_TEST_DIRNAME/../../../docs/audit.md"
}

@test "the journal holds each change with its fields, and the page's commands find it" {
  run -0 kelvanectl exempt add /srv/journalled
  run -0 kelvanectl exempt remove /srv/journalled
  wait_until journalctl -q KELVANE_ACTION=remove KELVANE_PATH=/srv/journalled -o cat --no-pager
  run -0 journalctl -q KELVANE_PATH=/srv/journalled -o json --no-pager
  python3 - "$output" <<'PY'
import json, sys
records = [json.loads(line) for line in sys.argv[1].splitlines()]
assert [r["KELVANE_ACTION"] for r in records] == ["add", "remove"], records
for record in records:
    assert record["SYSLOG_IDENTIFIER"] == "kelvanectl" and record["KELVANE_LIST"] == "exempt", record
PY
  mapfile -t commands < <(page_commands "What changed since T, and by whom" | grep '^journalctl')
  [ "${#commands[@]}" -ge 4 ]
  # Text, then JSON with the fields it names.
  run -0 bash -c "${commands[0]} --no-pager"
  [[ "$output" == *"kelvanectl: exempt add /srv/journalled by "* ]]
  run -0 bash -c "${commands[1]} --no-pager"
  python3 -c 'import json, sys; assert any(json.loads(l).get("KELVANE_PATH") == "/srv/journalled" for l in sys.stdin)' <<<"$output"
  # Only the removals.
  run -0 bash -c "${commands[2]} -o cat --no-pager"
  [[ "$output" == *"exempt remove /srv/journalled"* && "$output" != *"exempt add"* ]]
  for command in "${commands[@]:3}"; do
    run -0 bash -c "$command --no-pager"
  done
}
