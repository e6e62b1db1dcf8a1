# The audit trail: each request that changes a list is one record in the
# system's log, with its fields, written once its outcome is known; a dry
# run, a list or a status records nothing; no record holds a code in any
# encoding; a record that cannot be written leaves the change made and the
# tool says so once. Run through tests/support/private_log.sh: the records
# the journal's and syslog's sockets took are in $KELVANE_TEST_LOG.
load ../../support/kelvaned

setup() {
  [ "${KELVANE_PRIVATE_LOG:-}" = inside ] || skip "no private system log here (needs root or a user namespace)"
  : >"$KELVANE_TEST_LOG/journal"
  : >"$KELVANE_TEST_LOG/syslog"
}

# Waits until the catcher has written down every record sent before: a
# mark sent to each socket after them has arrived.
sync_log() {
  local mark="mark-$BATS_TEST_NUMBER-$SECONDS-$RANDOM"
  printf 'MESSAGE=%s\n' "$mark" | logger --journald
  logger -t mark "$mark"
  wait_until grep -q "$mark" "$KELVANE_TEST_LOG/journal"
  wait_until grep -q "$mark" "$KELVANE_TEST_LOG/syslog"
}

# The number of the journal's records from kelvane, once all have arrived.
records() {
  sync_log
  awk -v RS= '/KELVANE_/ { n++ } END { print n + 0 }' "$KELVANE_TEST_LOG/journal"
}
# The tools' syslog lines, once all have arrived.
syslog_lines() {
  sync_log
  grep -v ' mark: ' "$KELVANE_TEST_LOG/syslog" || true
}
# field N NAME: the value of NAME in the N-th record from kelvane (from 1).
field() {
  awk -v RS= -v n="$1" -v name="$2" '/KELVANE_/ { k++ } /KELVANE_/ && k == n {
    count = split($0, lines, "\n")
    for (i = 1; i <= count; i++) if (index(lines[i], name "=") == 1) print substr(lines[i], length(name) + 2)
  }' "$KELVANE_TEST_LOG/journal"
}

@test "an exempt add is one record with every field" {
  run -0 --separate-stderr kelvanectl exempt add '/srv/审计 x'
  [ "$(records)" = 1 ]
  local expected name value
  expected=(
    MESSAGE_ID=c090a5df879e43fb9aa3d12280899835 PRIORITY=5 SYSLOG_FACILITY=10
    SYSLOG_IDENTIFIER=kelvanectl KELVANE_ACTION=add KELVANE_LIST=exempt
    'KELVANE_PATH=/srv/审计 x' KELVANE_OUTCOME=added KELVANE_RESULT=1
    "KELVANE_USER=$(id -un)" "KELVANE_UID=$(id -u)" "KELVANE_HOST=$(hostname)"
    KELVANE_TOOL=kelvanectl "KELVANE_VERSION=$("$KELVANECTL" --version | awk '{print $2; exit}')"
    "MESSAGE=kelvanectl: exempt add /srv/审计 x by $(id -un) ($(id -u)): added, result 1"
  )
  for pair in "${expected[@]}"; do
    name=${pair%%=*} value=${pair#*=}
    [ "$(field 1 "$name")" = "$value" ] || { echo "$name: $(field 1 "$name")"; return 1; }
  done
  [[ "$(field 1 KELVANE_TIME)" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$ ]]
  [ -z "$(field 1 KELVANE_RUN_ID)" ]
}

@test "a refused removal is recorded as a failure" {
  run -0 kelvanectl object add --code-stdin /srv/audit <<<"$CODE"
  run -1 kelvanectl object remove --code-stdin /srv/audit <<<"not the code"
  [ "$(records)" = 2 ]
  [ "$(field 2 MESSAGE_ID)" = 1d5b6d3f130048ac8ac402badd6e7f17 ]
  [ "$(field 2 PRIORITY)" = 4 ]
  [ "$(field 2 KELVANE_OUTCOME)" = refused ]
  [ "$(field 2 KELVANE_RESULT)" = 2 ]
  [ "$(field 2 KELVANE_PATH)" = /srv/audit ]
}

@test "a dry run, a list and a status record nothing" {
  printf '[[exempt]]\npath = "/srv/planned"\n' >"$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl apply --dry-run "$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl exempt list
  run -0 kelvanectl status
  [ "$(records)" = 0 ]
  [ -z "$(syslog_lines)" ]
}

@test "apply records each change with its policy file and one run id" {
  printf '[[exempt]]\npath = "/srv/run-a"\n[[exempt]]\npath = "/srv/run-b"\n' >"$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl apply "$BATS_TEST_TMPDIR/policy.toml"
  [ "$(records)" = 2 ]
  [[ "$(field 1 KELVANE_RUN_ID)" =~ ^[0-9a-f]{32}$ ]]
  [ "$(field 2 KELVANE_RUN_ID)" = "$(field 1 KELVANE_RUN_ID)" ]
  [ "$(field 1 KELVANE_POLICY)" = "$BATS_TEST_TMPDIR/policy.toml" ]
  # Sent from two workers, in either order.
  [ "$(printf '%s\n' "$(field 1 KELVANE_PATH)" "$(field 2 KELVANE_PATH)" | sort | paste -sd ' ')" = '/srv/run-a /srv/run-b' ]
  run -0 kelvanectl apply "$BATS_TEST_TMPDIR/policy.toml"
  [ "$(records)" = 2 ] # nothing to change, nothing recorded
}

@test "no record holds a code, in any encoding" {
  run -0 kelvanectl object add --code-stdin /srv/secret <<<"$CODE"
  run -0 kelvanectl object rekey --code-stdin /srv/secret <<<"$CODE"$'\nnew 口令'
  run -0 kelvanectl process add --code-stdin /usr/bin/secret <<<"$CODE"
  [ "$(records)" = 3 ]
  # The codes in UTF-8 and in code page 936, as text, hex, base64, and
  # their MD5 digests (what the library seals) the same ways.
  python3 - "$KELVANE_TEST_LOG" "$CODE" 'new 口令' <<'PY'
import base64, hashlib, pathlib, sys
folder, *codes = sys.argv[1:]
log = b"".join(pathlib.Path(folder, name).read_bytes() for name in ("journal", "syslog"))
lower = log.lower()
for code in codes:
    for raw in (code.encode(), code.encode("gbk")):
        for secret in (raw, hashlib.md5(raw).digest()):
            for form in (secret, secret.hex().encode(), base64.b64encode(secret)):
                assert form.lower() not in lower, (code, form)
PY
}

@test "without a journal the record goes to syslog, under authpriv" {
  mount -t tmpfs tmpfs /run/systemd/journal
  run -0 --separate-stderr kelvanectl exempt add /srv/syslogged
  umount /run/systemd/journal
  [ "$(records)" = 0 ]
  # authpriv (10) * 8 + notice (5)
  [[ "$(syslog_lines)" =~ ^'<85>'[A-Z][a-z]{2}' '[\ 0-9]{2}' '[0-9:]{8}' kelvanectl['[0-9]+']: kelvanectl: exempt add /srv/syslogged by '.+': added, result 1'$ ]]
  [[ "$stderr" != *"audit record"* ]]
}

@test "a change the log does not take is made all the same, and said once" {
  mount -t tmpfs tmpfs /run/systemd/journal
  mount --bind /dev/null /dev/log
  run -0 --separate-stderr kelvanectl exempt add /srv/unlogged-a /srv/unlogged-b
  # An apply from several workers says it once as well.
  printf '[[exempt]]\npath = "/srv/unlogged-%s"\n' c d e f >"$BATS_TEST_TMPDIR/policy.toml"
  local applied
  applied=$(kelvanectl apply --parallelism 4 "$BATS_TEST_TMPDIR/policy.toml" 2>&1 >/dev/null)
  umount /dev/log
  umount /run/systemd/journal
  local said="kelvanectl: the system's log did not take the audit record of a change; the changes are sent all the same"
  [ "$(grep -cxF "$said" <<<"$stderr")" = 1 ]
  [ "$(grep -cxF "$said" <<<"$applied")" = 1 ]
  run -0 kelvanectl exempt list
  [[ "$output" == *"/srv/unlogged-a"*"/srv/unlogged-b"* ]]
}

@test "kelvaned run by systemd sends its records to the journal" {
  local root="$BATS_TEST_TMPDIR/root" log="$BATS_TEST_TMPDIR/kelvaned.log"
  : >"$log"
  JOURNAL_STREAM=$(stat -c '%d:%i' "$log") start_kelvaned "$KELVANED" "$root" "$log" 3>&-
  KELVANE_ROOT=$root run -0 kelvanectl exempt add /srv/journalled
  kill "$KELVANED_PID"
  [ "$(records)" = 2 ]
  [ "$(field 1 MESSAGE_ID)" = 85df44a28d4f4330bc0f6dbd116eb02f ]
  [ "$(field 1 KELVANE_ACTION)" = add ]
  [ "$(field 1 KELVANE_LIST)" = noctrl ]
  [ "$(field 1 KELVANE_PATH)" = /srv/journalled ]
  [ "$(field 1 KELVANE_PEER_UID)" = "$(id -u)" ]
  [ "$(field 2 KELVANE_TOOL)" = kelvanectl ]
  ! grep -q "added to the non-controlled directories" "$log"
}
