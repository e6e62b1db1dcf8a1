#!/usr/bin/env bats
# The Linux playbook of docs/fleet.md, taken from the page as it stands, run
# with ansible-playbook against localhost and a kelvaned of this file's own,
# twice. The codes are canaries: none may show in Ansible's output, its log
# or its temporary folders, nor in kelvanectl's arguments or environment.
load ../support/kelvaned

setup_file() {
  start_file_kelvaned
  local dir=$BATS_FILE_TMPDIR/fleet
  mkdir -p "$dir"/records "$dir"/ansible-local "$dir"/ansible-remote "$dir"/protected
  # The first yaml block of the page is the Linux playbook.
  awk '/^```yaml$/ { blocks++; next } /^```$/ && blocks == 1 { exit } blocks == 1' \
    "$FLEET_MD" >"$dir/kelvane-linux.yml"
  cat >"$dir/policy.toml" <<TOML
[[object]]
path = '$dir/protected/report.doc'
code = "finance"

[[process]]
path = '/usr/bin/backup-tool'
code = "backup"

[[exempt]]
path = '$dir/protected/cache'
TOML
  # What a vault would hold.
  cat >"$dir/codes.yml" <<'YAML'
kelvane_codes:
  finance: "CANARY-finance-5e1c"
  backup: "CANARY-backup-0b7d"
YAML
  cat >"$dir/inventory" <<INI
[kelvane_linux]
localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3
INI
  # kelvanectl as the playbook runs it, recording what it was given.
  cat >"$dir/kelvanectl" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$dir/records/arguments.\$\$"
env >"$dir/records/environment.\$\$"
exec "$KELVANECTL" --library "$KELVANE_LIBRARY" "\$@"
SH
  chmod +x "$dir/kelvanectl"
  # Settings come from the environment alone, not from a user's own file.
  : >"$dir/ansible.cfg"
}

# Runs the playbook once; its output in run.N.out, Ansible's log in
# ansible.log. At -vvv Ansible shows each task's arguments, its standard
# input too, unless no_log hides them.
play() {
  local dir=$BATS_FILE_TMPDIR/fleet
  ANSIBLE_CONFIG="$dir/ansible.cfg" ANSIBLE_LOG_PATH="$dir/ansible.log" ANSIBLE_NOCOLOR=1 \
    ANSIBLE_PIPELINING=True ANSIBLE_RETRY_FILES_ENABLED=False \
    ANSIBLE_LOCAL_TEMP="$dir/ansible-local" ANSIBLE_REMOTE_TEMP="$dir/ansible-remote" \
    ansible-playbook -vvv -i "$dir/inventory" -e "@$dir/codes.yml" \
    -e "kelvanectl=$dir/kelvanectl" -e "kelvane_policy=$dir/installed.toml" \
    "$dir/kelvane-linux.yml" >"$dir/run.$1.out" 2>&1 </dev/null
}

# What Ansible made of the apply task in run N: changed, ok, fatal...
apply_outcome() {
  awk '/^TASK \[Apply the policy\]/ { task = 1; next }
       task && /^[a-z]+: \[localhost\]/ { sub(/:.*/, ""); print; exit }' \
    "$BATS_FILE_TMPDIR/fleet/run.$1.out"
}

@test "the playbook applies the policy once, then reports nothing changed, and shows no code" {
  local dir=$BATS_FILE_TMPDIR/fleet
  play 1 || { cat "$dir/run.1.out"; return 1; }
  [ "$(apply_outcome 1)" = changed ] || { cat "$dir/run.1.out"; return 1; }
  run -0 kelvanectl object list
  [[ "$output" == *"$dir/protected/report.doc"* ]]

  play 2 || { cat "$dir/run.2.out"; return 1; }
  [ "$(apply_outcome 2)" = ok ]
  grep -q 'localhost .*: ok=[0-9]* *changed=0 .*failed=0' "$dir/run.2.out" ||
    { cat "$dir/run.2.out"; return 1; }

  # kelvanectl ran, twice; and nothing but the vault file holds a code.
  [ "$(ls "$dir"/records/arguments.* | wc -l)" -eq 2 ]
  run grep -rl CANARY "$dir"/run.*.out "$dir/ansible.log" "$dir"/records \
    "$dir"/ansible-local "$dir"/ansible-remote
  [ "$status" -eq 1 ] || { echo "a code in: $output"; return 1; }
  # The log is Ansible's, of both runs.
  [ "$(grep -c 'PLAY RECAP' "$dir/ansible.log")" -eq 2 ]
}
