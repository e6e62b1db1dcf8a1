#!/usr/bin/env bats
# docs/fleet.md as an administrator would use it: its ansible.cfg, its
# inventory's groups, its vault's place and its Linux playbook, taken from
# the page as they stand, run with ansible-playbook against localhost and a
# kelvaned of this file's own: twice, then under --check --diff. The codes
# are canaries: none may show in Ansible's output, its log or its temporary
# folders, nor in kelvanectl's arguments or environment. The Windows
# playbook is checked for its syntax.
load ../support/kelvaned

# block NAME: the fenced block of the page whose first line is "# NAME"
# or "# NAME: what it is".
block() {
  awk -v name="$1" '
    /^```[a-z]+$/ { fresh = 1; next }
    fresh { fresh = 0; inside = $0 == "# " name || index($0, "# " name ":") == 1 }
    /^```$/ && inside { exit }
    inside' "$FLEET_MD"
}

# The page's inventory with its hosts replaced: localhost for the Linux
# group, none for the Windows one. Groups and children stay as written.
local_inventory() {
  block inventory | awk '
    /^\[/ { group = $0; print; next }
    group == "[kelvane_linux]" && NF { if (!done++) print "localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3"; next }
    group == "[kelvane_windows]" && NF { next }
    { print }'
}

setup_file() {
  start_file_kelvaned
  local dir=$BATS_FILE_TMPDIR/fleet site=$BATS_FILE_TMPDIR/fleet/site
  mkdir -p "$dir"/records "$dir"/ansible-local "$dir"/ansible-remote "$dir"/protected "$site"
  block ansible.cfg >"$site/ansible.cfg"
  local_inventory >"$site/inventory"
  block kelvane-linux.yml >"$site/kelvane-linux.yml"
  block kelvane-windows.yml >"$site/kelvane-windows.yml"
  cat >"$site/policy.toml" <<TOML
[[object]]
path = '$dir/protected/report.doc'
label = "finance"

[[process]]
path = '/usr/bin/backup-tool'
label = "backup"

[[exempt]]
path = '$dir/protected/cache'
TOML
  # The vault where the page keeps it, its placeholders the canaries.
  local vault
  vault=$(grep -o '^# group_vars/[a-z_]*/vault\.yml$' "$FLEET_MD" | cut -c3-)
  mkdir -p "$site/$(dirname "$vault")"
  block "$vault" | sed -e 's/finance: "\.\.\."/finance: "CANARY-finance-5e1c"/' \
    -e 's/backup: "\.\.\."/backup: "CANARY-backup-0b7d"/' >"$site/$vault"
  grep -q CANARY-backup "$site/$vault"
  echo 'test vault password' >"$dir/vault-password"
  ansible-vault encrypt --vault-password-file "$dir/vault-password" "$site/$vault"
  # kelvanectl as the playbook runs it, recording what it was given.
  cat >"$dir/kelvanectl" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$dir/records/arguments.\$\$"
env >"$dir/records/environment.\$\$"
exec "$KELVANECTL" --library "$KELVANE_LIBRARY" "\$@"
SH
  chmod +x "$dir/kelvanectl"
}

# Runs the playbook with the page's ansible.cfg, the collection of this
# source tree; output in run.NAME.out, Ansible's log in ansible.log. At
# -vvv Ansible shows each task's arguments, unless no_log hides them. The
# policy goes below a folder that does not exist yet.
play() {
  local dir=$BATS_FILE_TMPDIR/fleet name=$1
  shift
  (cd "$dir/site" && ANSIBLE_CONFIG="$dir/site/ansible.cfg" ANSIBLE_LOG_PATH="$dir/ansible.log" \
    ANSIBLE_COLLECTIONS_PATH="$COLLECTIONS" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=False \
    ANSIBLE_LOCAL_TEMP="$dir/ansible-local" ANSIBLE_REMOTE_TEMP="$dir/ansible-remote" \
    ansible-playbook -vvv --vault-password-file "$dir/vault-password" \
    -e "kelvanectl=$dir/kelvanectl" -e "kelvane_policy=$dir/etc/kelvane/policy.toml" \
    "$@" "${PLAYBOOK:-kelvane-linux.yml}" >"$dir/run.$name.out" 2>&1 </dev/null) ||
    { cat "$dir/run.$name.out"; return 1; }
}

# What Ansible made of the apply task in run NAME: changed, ok, fatal...
apply_outcome() {
  awk '/^TASK \[Apply the policy\]/ { task = 1; next }
       task && /^[a-z]+: \[localhost\]/ { sub(/:.*/, ""); print; exit }' \
    "$BATS_FILE_TMPDIR/fleet/run.$1.out"
}

@test "the playbook applies the policy once, then nothing changed; check mode shows drift" {
  local dir=$BATS_FILE_TMPDIR/fleet
  play 1
  [ "$(apply_outcome 1)" = changed ] || { cat "$dir/run.1.out"; return 1; }
  [ -f "$dir/etc/kelvane/policy.toml" ]
  run -0 kelvanectl object list
  [[ "$output" == *"$dir/protected/report.doc"* ]]

  play 2
  [ "$(apply_outcome 2)" = ok ]
  grep -q 'localhost .*: ok=[0-9]* *changed=0 .*failed=0' "$dir/run.2.out" ||
    { cat "$dir/run.2.out"; return 1; }

  # Drift behind the policy's back: check mode sees it, says so in the
  # diff, and sends nothing.
  run -0 kelvanectl exempt remove "$dir/protected/cache"
  play check --check --diff
  [ "$(apply_outcome check)" = changed ] || { cat "$dir/run.check.out"; return 1; }
  grep -qxF "+ exempt $dir/protected/cache" "$dir/run.check.out"
  run -0 kelvanectl exempt list
  [[ "$output" != *"$dir/protected/cache"* ]]

  # kelvanectl ran three times; nothing but the vault file holds a code,
  # and that one encrypted.
  [ "$(ls "$dir"/records/arguments.* | wc -l)" -eq 3 ]
  run grep -rl CANARY "$dir"/run.*.out "$dir/ansible.log" "$dir"/records \
    "$dir"/ansible-local "$dir"/ansible-remote "$dir/site"
  [ "$status" -eq 1 ] || { echo "a code in: $output"; return 1; }
  [ "$(grep -c 'PLAY RECAP' "$dir/ansible.log")" -eq 3 ]
}

@test "a task that times out behind a held lock ends its kelvanectl, which never applies" {
  local dir=$BATS_FILE_TMPDIR/fleet
  cat >"$dir/site/timeout.yml" <<'YAML'
- hosts: kelvane_linux
  gather_facts: false
  tasks:
    - name: Apply the policy
      kelvane.fleet.apply:
        policy: "{{ kelvane_policy }}"
        codes: "{{ kelvane_codes }}"
        kelvanectl: "{{ kelvanectl }}"
        lock_timeout: 1h
      timeout: 3
YAML
  run -0 kelvanectl exempt remove --idempotent "$dir/protected/cache"
  coproc HOLDER { exec python3 "$BATS_TEST_DIRNAME/../support/lock_holder.py" hold "$KELVANE_ROOT/kelvanectl.lock"; }
  local line
  read -r line <&"${HOLDER[0]}"
  [ "$line" = held ]
  ls "$dir"/records/arguments.* >"$dir/runs.before"

  ! PLAYBOOK=timeout.yml play timeout
  grep -q 'The kelvane.fleet.apply action failed to execute in the expected time frame (3)' "$dir/run.timeout.out"
  # The run of this play: its kelvanectl had been waiting for the lock.
  local tried
  tried=$(ls "$dir"/records/arguments.* | grep -vxFf "$dir/runs.before")
  [ "$(wc -l <<<"$tried")" -eq 1 ]
  wait_until kelvanectl_gone "${tried##*.}"

  kill "$HOLDER_PID"
  wait "$HOLDER_PID" || true
  run -0 kelvanectl exempt list
  [[ "$output" != *"$dir/protected/cache"* ]]
}

kelvanectl_gone() { ! kill -0 "$1" 2>/dev/null; }

@test "the Windows playbook of the page is valid" {
  local site=$BATS_FILE_TMPDIR/fleet/site
  run -0 env ANSIBLE_CONFIG="$site/ansible.cfg" ANSIBLE_COLLECTIONS_PATH="$WINDOWS_STUBS" \
    ansible-playbook --syntax-check -i "$site/inventory" "$site/kelvane-windows.yml"
}
