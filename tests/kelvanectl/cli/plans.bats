# A saved plan: made by a dry run, shown for review, applied exactly as it
# stands, and refused once its policy or the lists changed.
load ../../support/kelvaned

setup() {
  cat >"$BATS_TEST_TMPDIR/policy.toml" <<'TOML'
[[object]]
path = '/srv/计划.doc'
label = "finance"

[[exempt]]
path = '/tmp/planned'
TOML
  PLAN=$BATS_TEST_TMPDIR/plan.json
}

# Removes what a test added, so that the next plans against empty lists.
teardown() {
  kelvanectl object remove --code-stdin '/srv/计划.doc' <<<"$CODE" >/dev/null 2>&1 || true
  kelvanectl exempt remove /tmp/planned /tmp/other >/dev/null 2>&1 || true
}

@test "a saved plan holds no code, shows as the dry run did, and is sent as it stands" {
  run -0 --separate-stderr kelvanectl apply --dry-run --code-stdin --plan-out "$PLAN" \
    "$BATS_TEST_TMPDIR/policy.toml" <<<"finance=$CODE"
  local dry=$output
  ! grep -qF "$CODE" "$PLAN"
  run -0 python3 -c 'import json, sys; p = json.load(open(sys.argv[1]));
print(p["kelvanectl_plan"], p["policy"]["file"], len(p["policy"]["md5"]), p["lists"]["exempt"]["entries"])' "$PLAN"
  [ "$output" = "1 $BATS_TEST_TMPDIR/policy.toml 32 0" ]

  run -0 --separate-stderr kelvanectl show-plan "$PLAN"
  [ "${lines[0]}" = "Saved plan $PLAN, of the policy $BATS_TEST_TMPDIR/policy.toml:" ]
  [ "$(printf '%s\n' "${lines[@]:1}")" = "$dry" ]
  # It asks no driver and loads no library.
  run -0 env KELVANE_ROOT="$BATS_TEST_TMPDIR/none" "$KELVANECTL" --library /none show-plan "$PLAN"

  run -0 --separate-stderr kelvanectl apply --plan "$PLAN" --code-stdin <<<"finance=$CODE"
  [ "$output" = "object /srv/计划.doc: put under control
exempt /tmp/planned: added to the non-controlled directories
Applied $BATS_TEST_TMPDIR/policy.toml: 2 changed, 0 unchanged, 0 drift, 0 failed" ]
  run -0 kelvanectl object remove --code-stdin '/srv/计划.doc' <<<"$CODE"
}

@test "a plan whose policy or lists changed is refused with 78, nothing sent" {
  run -0 kelvanectl apply --dry-run --plan-out "$PLAN" "$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl exempt add /tmp/other
  run -78 --separate-stderr kelvanectl apply --plan "$PLAN" --code-stdin <<<"finance=$CODE"
  [ "$stderr" = 'kelvanectl: the saved plan is stale: the exempt list changed since; make a new one (apply --dry-run --plan-out): nothing was sent' ]
  run -78 --separate-stderr kelvanectl --json apply --plan "$PLAN" --code-stdin <<<"finance=$CODE"
  [[ "$output" == '{"command":"apply","status":"stale-plan","message":"the saved plan is stale: '*'"exit":78}' ]]
  run -0 kelvanectl exempt remove /tmp/other

  # The lists as they were: the plan holds again, until the policy changes.
  printf '\n' >>"$BATS_TEST_TMPDIR/policy.toml"
  run -78 --separate-stderr kelvanectl apply --plan "$PLAN" --code-stdin <<<"finance=$CODE"
  [ "$stderr" = "kelvanectl: the saved plan is stale: the policy $BATS_TEST_TMPDIR/policy.toml changed since; make a new one (apply --dry-run --plan-out): nothing was sent" ]
  run -0 kelvanectl exempt list
  [[ "$output" != *'/tmp/planned'* ]]
}

@test "a file that is no plan, of another version, or whose path is not what it sends is refused" {
  run -0 kelvanectl apply --dry-run --plan-out "$PLAN" "$BATS_TEST_TMPDIR/policy.toml"
  edit() { python3 -c "import json, sys; p = json.load(open(sys.argv[1])); $1; json.dump(p, open(sys.argv[2], 'w'))" "$PLAN" "$BATS_TEST_TMPDIR/edited.json"; }

  edit 'p["kelvanectl_plan"] = 2'
  run -65 --separate-stderr kelvanectl show-plan "$BATS_TEST_TMPDIR/edited.json"
  [ "$stderr" = "kelvanectl: $BATS_TEST_TMPDIR/edited.json is a plan of another version of kelvanectl: make a new one" ]
  # A reviewer reads the path; the bytes are what is sent.
  edit 'p["steps"][1]["path"] = "/tmp/harmless"'
  run -65 --separate-stderr kelvanectl apply --plan "$BATS_TEST_TMPDIR/edited.json"
  [ "$stderr" = "kelvanectl: $BATS_TEST_TMPDIR/edited.json is no saved plan of kelvanectl apply" ]
  edit 'del p["lists"]'
  run -65 kelvanectl show-plan "$BATS_TEST_TMPDIR/edited.json"
  run -65 kelvanectl show-plan "$BATS_TEST_TMPDIR/policy.toml"
  run -66 kelvanectl show-plan "$BATS_TEST_TMPDIR/none.json"
}

@test "--plan and --plan-out go with what they need alone" {
  run -64 --separate-stderr kelvanectl apply --plan-out "$PLAN" "$BATS_TEST_TMPDIR/policy.toml"
  [ "$stderr" = "kelvanectl: --plan-out saves the plan of a dry run: give --dry-run too
Try 'kelvanectl apply --help'." ]
  for extra in "$BATS_TEST_TMPDIR/policy.toml" --dry-run --prune --force '--rotate=finance' "--plan-out=$PLAN"; do
    run -64 --separate-stderr kelvanectl apply --plan "$PLAN" "$extra"
    [ "${stderr_lines[0]}" = 'kelvanectl: --plan takes its policy and options from the plan: give no FILE, --dry-run, --prune, --force, --rotate or --plan-out' ]
  done
  run -73 --separate-stderr kelvanectl apply --dry-run --plan-out "$BATS_TEST_TMPDIR/none/plan.json" "$BATS_TEST_TMPDIR/policy.toml"
  [[ "$stderr" == *"kelvanectl: cannot write the plan to $BATS_TEST_TMPDIR/none/plan.json: "* ]]
}

@test "a plan saved with --prune prunes as it said" {
  run -0 kelvanectl exempt add /tmp/other
  run -2 kelvanectl apply --dry-run --prune --detailed-exitcode --plan-out "$PLAN" "$BATS_TEST_TMPDIR/policy.toml"
  run -0 kelvanectl show-plan "$PLAN"
  [[ "$output" == *'exempt /tmp/other: drift: would be pruned'*'Plan: 2 to add, 1 to prune, 0 drift, 0 unchanged' ]]
  run -2 --separate-stderr kelvanectl apply --plan "$PLAN" --detailed-exitcode --code-stdin <<<"finance=$CODE"
  [[ "$output" == *'exempt /tmp/other: removed from the non-controlled directories'* ]]
}
