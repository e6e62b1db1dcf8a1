#!/usr/bin/env bats
# docs/fleet.md as an administrator would use it: its ansible.cfg, its
# inventory, its group_vars, its vault's place and its Linux playbooks,
# taken from the page as they stand, run with ansible-playbook against the
# page's two Linux hosts, each a local connection with a kelvaned and a
# root folder of its own (the host variables that a real inventory would
# not need), and lab2 with a policy of its own as the page gives it: check
# mode on fresh hosts, a run, a run again, check mode after drift, a
# rotation run twice, a task timed out and a controller killed behind a
# held lock. The codes are canaries: none may show in Ansible's
# output, its log or its temporary folders, nor in kelvanectl's arguments
# or environment. The install and the Windows playbooks are checked for
# their syntax.
load ../support/kelvaned

HOSTS=(lab1.example.org lab2.example.org)

# block NAME: the fenced block of the page whose first line is "# NAME"
# or "# NAME: what it is".
block() {
  awk -v name="$1" '
    /^```[a-z]+$/ { fresh = 1; next }
    fresh { fresh = 0; inside = $0 == "# " name || index($0, "# " name ":") == 1 }
    /^```$/ && inside { exit }
    inside' "$FLEET_MD"
}

# The page's inventory with each Linux host's line as written, plus a
# local connection, its own root folder and its own place for the policy
# it keeps; no Windows host. Groups and children stay as written.
local_inventory() {
  block inventory | awk -v dir="$1" '
    /^\[/ { group = $0; print; next }
    group == "[kelvane_linux]" && NF {
      print $0 " ansible_connection=local ansible_python_interpreter=/usr/bin/python3" \
        " kelvane_root=" dir "/" $1 "/root kelvane_policy=" dir "/" $1 "/etc/policy.toml"
      next
    }
    group == "[kelvane_windows]" && NF { next }
    { print }'
}

# write_vault FINANCE [PREVIOUS]: the page's vault, its placeholders the
# canaries FINANCE and CANARY-backup-0b7d, with PREVIOUS as the previous
# code of finance for a rotation; encrypted with the test password.
write_vault() {
  local dir=$BATS_FILE_TMPDIR/fleet vault
  vault=$(grep -o '^# group_vars/[a-z_]*/vault\.yml$' "$FLEET_MD" | cut -c3-)
  mkdir -p "$dir/site/$(dirname "$vault")"
  {
    block "$vault" | sed -e "s/finance: \"\\.\\.\\.\"/finance: \"$1\"/" \
      -e 's/backup: "\.\.\."/backup: "CANARY-backup-0b7d"/'
    [ -z "${2:-}" ] || printf 'kelvane_previous_codes:\n  finance: "%s"\n' "$2"
  } >"$dir/site/$vault"
  grep -q CANARY-backup "$dir/site/$vault"
  ansible-vault encrypt --vault-password-file "$dir/vault-password" "$dir/site/$vault" >/dev/null
}

setup_file() {
  local dir=$BATS_FILE_TMPDIR/fleet site=$BATS_FILE_TMPDIR/fleet/site
  mkdir -p "$dir"/records "$dir"/ansible-local "$dir"/ansible-remote "$dir"/protected "$site"
  local host
  for host in "${HOSTS[@]}"; do
    mkdir -p "$dir/$host"
    start_kelvaned "$KELVANED" "$dir/$host/root" "$dir/$host/kelvaned.log" 3>&- || return 1
    echo "$KELVANED_PID" >>"$dir/kelvaned.pids"
  done
  block ansible.cfg >"$site/ansible.cfg"
  local_inventory "$dir" >"$site/inventory"
  local file
  for file in kelvane-install.yml kelvane-linux.yml kelvane-rotate.yml kelvane-windows.yml \
    group_vars/kelvane/main.yml group_vars/kelvane_windows/main.yml; do
    mkdir -p "$site/$(dirname "$file")"
    block "$file" >"$site/$file"
    [ -s "$site/$file" ]
  done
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
  printf '[[object]]\npath = "%s"\nlabel = "finance"\n' "$dir/protected/lab2.doc" >"$site/policy-lab2.toml"
  echo 'test vault password' >"$dir/vault-password"
  write_vault CANARY-finance-5e1c
  # kelvanectl as the playbook runs it, recording what it was given.
  cat >"$dir/kelvanectl" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$dir/records/arguments.\$\$"
env >"$dir/records/environment.\$\$"
exec "$KELVANECTL" --library "$KELVANE_LIBRARY" "\$@"
SH
  chmod +x "$dir/kelvanectl"
}

teardown_file() {
  xargs kill <"$BATS_FILE_TMPDIR/fleet/kelvaned.pids"
}

# on HOST COMMAND...: kelvanectl on HOST's root folder.
on() {
  local root=$BATS_FILE_TMPDIR/fleet/$1/root
  shift
  KELVANE_ROOT=$root kelvanectl "$@"
}

# Runs PLAYBOOK (kelvane-linux.yml) with the page's ansible.cfg, the
# collection of this source tree; output in run.NAME.out, Ansible's log in
# ansible.log. At -vvv Ansible shows each task's arguments, unless no_log
# hides them.
play() {
  local dir=$BATS_FILE_TMPDIR/fleet name=$1
  shift
  (cd "$dir/site" && ANSIBLE_CONFIG="$dir/site/ansible.cfg" ANSIBLE_LOG_PATH="$dir/ansible.log" \
    ANSIBLE_COLLECTIONS_PATH="$COLLECTIONS" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=False \
    ANSIBLE_LOCAL_TEMP="$dir/ansible-local" ANSIBLE_REMOTE_TEMP="$dir/ansible-remote" \
    ansible-playbook -vvv --vault-password-file "$dir/vault-password" \
    -e "kelvanectl=$dir/kelvanectl" "$@" "${PLAYBOOK:-kelvane-linux.yml}" \
    >"$dir/run.$name.out" 2>&1 </dev/null) ||
    { cat "$dir/run.$name.out"; return 1; }
}

# outcome NAME HOST: what Ansible made of HOST's first task in run NAME:
# changed, ok, fatal...
outcome() {
  awk -v host="[$2]" '/^TASK \[/ { task = 1; next }
       task && index($0, ": " host) && /^[a-z]+: / { sub(/:.*/, ""); print; exit }' \
    "$BATS_FILE_TMPDIR/fleet/run.$1.out"
}

# outcomes NAME: each host's outcome of run NAME, on one line.
outcomes() {
  local host
  for host in "${HOSTS[@]}"; do printf '%s ' "$(outcome "$1" "$host")"; done
}

# warnings NAME: run NAME's output without blanks and line ends, as
# Ansible wraps its warnings at a blank or a hyphen.
warnings() { tr -d ' \n' <"$BATS_FILE_TMPDIR/fleet/run.$1.out"; }

# The codes appear in no output, log, record, temporary folder or file of
# the site; the vault's file is encrypted.
no_code_anywhere() {
  local dir=$BATS_FILE_TMPDIR/fleet
  run grep -rl CANARY "$dir"/run.*.out "$dir/ansible.log" "$dir"/records \
    "$dir"/ansible-local "$dir"/ansible-remote "$dir/site" "$dir"/*/etc
  [ "$status" -eq 1 ] || { echo "a code in: $output"; return 1; }
}

@test "check mode plans each host's policy on fresh hosts; a run applies it once" {
  local dir=$BATS_FILE_TMPDIR/fleet
  play check --check --diff
  [ "$(outcomes check)" = "changed changed " ] || { cat "$dir/run.check.out"; return 1; }
  grep -qxF "+ object $dir/protected/report.doc" "$dir/run.check.out"
  grep -qxF "+ object $dir/protected/lab2.doc" "$dir/run.check.out"
  [ ! -e "$dir/lab1.example.org/etc/policy.toml" ]
  run -0 on lab1.example.org object list
  [[ "$output" != *report.doc* ]]

  play 1
  [ "$(outcomes 1)" = "changed changed " ] || { cat "$dir/run.1.out"; return 1; }
  # The page's parallelism reached each apply.
  local arguments
  for arguments in $(grep -lx apply "$dir"/records/arguments.*); do
    grep -A1 -x -- --parallelism "$arguments" | grep -qx 4
  done
  cmp "$dir/site/policy.toml" "$dir/lab1.example.org/etc/policy.toml"
  cmp "$dir/site/policy-lab2.toml" "$dir/lab2.example.org/etc/policy.toml"
  run -0 on lab1.example.org object list
  [[ "$output" == *"$dir/protected/report.doc"* && "$output" != *lab2.doc* ]]
  run -0 on lab2.example.org object list
  [[ "$output" == *"$dir/protected/lab2.doc"* && "$output" != *report.doc* ]]

  play 2
  [ "$(outcomes 2)" = "ok ok " ]
  [ "$(grep -c ': ok=[0-9]* *changed=0 .*failed=0' "$dir/run.2.out")" -eq 2 ] ||
    { cat "$dir/run.2.out"; return 1; }
  no_code_anywhere
}

@test "check mode after drift: what a run adds, and the drift it keeps, in the diff" {
  local dir=$BATS_FILE_TMPDIR/fleet
  run -0 on lab1.example.org exempt remove "$dir/protected/cache"
  run -0 on lab1.example.org exempt add "$dir/protected/extra"
  run -0 on lab2.example.org exempt add "$dir/protected/extra"
  play drift --check --diff
  [ "$(outcomes drift)" = "changed ok " ] || { cat "$dir/run.drift.out"; return 1; }
  grep -qxF "+ exempt $dir/protected/cache" "$dir/run.drift.out"
  # Ansible shows a changed task's diff alone: the host that is ok tells
  # its drift as a warning (which Ansible shows once for both hosts).
  grep -qxF "  exempt $dir/protected/extra (drift: kept, not pruned)" "$dir/run.drift.out"
  warnings drift | grep -qF "[WARNING]:1entriesinthelists"
  run -0 on lab1.example.org exempt list
  [[ "$output" != *"$dir/protected/cache"* ]]
  # Nothing but the vault file holds a code, and that one encrypted.
  no_code_anywhere
  [ "$(grep -c 'PLAY RECAP' "$dir/ansible.log")" -eq 4 ]
}

@test "a rotation that is run again is ok where it is done" {
  local dir=$BATS_FILE_TMPDIR/fleet
  write_vault CANARY-finance-new-77a1 CANARY-finance-5e1c
  PLAYBOOK=kelvane-rotate.yml play rotate --diff
  [ "$(outcomes rotate)" = "changed changed " ] || { cat "$dir/run.rotate.out"; return 1; }
  grep -qxF "~ object $dir/protected/report.doc (re-keyed under the new code of finance)" "$dir/run.rotate.out"
  PLAYBOOK=kelvane-rotate.yml play again --diff
  [ "$(outcomes again)" = "ok ok " ] || { cat "$dir/run.again.out"; return 1; }
  [ "$(grep -c '"message": "already rotated: it holds the new code of finance"' "$dir/run.again.out")" -eq 2 ]
  run -0 on lab2.example.org object rekey --code-stdin "$dir/protected/lab2.doc" \
    < <(printf '%s\n' CANARY-finance-new-77a1 CANARY-finance-new-77a1)
  no_code_anywhere
}

@test "without pipelining the module warns, naming the file that holds the codes" {
  local dir=$BATS_FILE_TMPDIR/fleet
  ANSIBLE_PIPELINING=False play unpiped
  [ "$(outcomes unpiped)" = "ok ok " ] || { cat "$dir/run.unpiped.out"; return 1; }
  warnings unpiped | grep -q "\[WARNING\]:thistaskwasstartedfrom$dir/ansible-remote/[^,]*/AnsiballZ_apply.py,"
  # Ansible removed the file once the task ended.
  no_code_anywhere
}

# held_lock_play NAME [LINE...]: the page's Linux playbook on lab1 as
# NAME.yml, with a lock timeout of an hour and the task LINEs added, lab1's
# cache exempt removed and its apply lock held by a process of the test's
# (HOLDER); runs.before lists the kelvanectl runs so far.
held_lock_play() {
  local dir=$BATS_FILE_TMPDIR/fleet name=$1 line
  shift
  block kelvane-linux.yml | sed -e 's/^  hosts: kelvane_linux$/  hosts: lab1.example.org/' \
    -e '$a\        lock_timeout: 1h' >"$dir/site/$name.yml"
  for line in "$@"; do echo "$line" >>"$dir/site/$name.yml"; done
  grep -q 'lock_timeout: 1h' "$dir/site/$name.yml"
  run -0 on lab1.example.org exempt remove --idempotent "$dir/protected/cache"
  coproc HOLDER { exec python3 "$BATS_TEST_DIRNAME/../support/lock_holder.py" hold "$dir/lab1.example.org/root/kelvanectl.lock"; }
  read -r line <&"${HOLDER[0]}"
  [ "$line" = held ]
  ls "$dir"/records/arguments.* >"$dir/runs.before"
}

# The kelvanectl runs since held_lock_play, one a line.
runs_since() { ls "$BATS_FILE_TMPDIR"/fleet/records/arguments.* | grep -vxFf "$BATS_FILE_TMPDIR/fleet/runs.before"; }

# The lock released, and the cache exempt still not in lab1's list.
release_lock_and_find_nothing_applied() {
  kill "$HOLDER_PID"
  wait "$HOLDER_PID" || true
  run -0 on lab1.example.org exempt list
  [[ "$output" != *"$BATS_FILE_TMPDIR/fleet/protected/cache"* ]]
}

kelvanectl_gone() { ! kill -0 "$1" 2>/dev/null; }

@test "a task that times out behind a held lock ends its kelvanectl, which never applies" {
  local dir=$BATS_FILE_TMPDIR/fleet
  held_lock_play timeout '      timeout: 3'
  ! PLAYBOOK=timeout.yml play timeout
  grep -q 'The kelvane.fleet.apply action failed to execute in the expected time frame (3)' "$dir/run.timeout.out"
  # The run of this play: its kelvanectl had been waiting for the lock.
  local tried
  tried=$(runs_since)
  [ "$(wc -l <<<"$tried")" -eq 1 ]
  wait_until kelvanectl_gone "${tried##*.}"
  release_lock_and_find_nothing_applied
}

# controller PID: the ansible-playbook that PID runs under, its topmost.
controller() {
  local pid=$1 found=
  while [ "$pid" -gt 1 ]; do
    [[ "$(tr '\0' ' ' </proc/"$pid"/cmdline)" != *ansible-playbook* ]] || found=$pid
    pid=$(awk '{ print $4 }' /proc/"$pid"/stat)
  done
  echo "$found"
}

@test "a controller killed by its pid mid-task ends its kelvanectl, which never applies" {
  held_lock_play killed
  PLAYBOOK=killed.yml play killed 3>&- &
  local play=$! tried=
  started() { tried=$(runs_since); }
  wait_until started
  local kelvanectl=${tried##*.} playbook
  playbook=$(controller "$kelvanectl")
  [ -n "$playbook" ]
  kill "$playbook"
  wait "$play" || true
  wait_until kelvanectl_gone "$kelvanectl"
  release_lock_and_find_nothing_applied
}

@test "the install and the Windows playbooks of the page are valid" {
  local site=$BATS_FILE_TMPDIR/fleet/site
  run -0 env ANSIBLE_CONFIG="$site/ansible.cfg" \
    ansible-playbook --syntax-check -i "$site/inventory" "$site/kelvane-install.yml"
  run -0 env ANSIBLE_CONFIG="$site/ansible.cfg" ANSIBLE_COLLECTIONS_PATH="$WINDOWS_STUBS" \
    ansible-playbook --syntax-check -i "$site/inventory" "$site/kelvane-windows.yml"
}
