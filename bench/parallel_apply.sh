#!/usr/bin/env bash
# kelvanectl apply of COUNT changes (exempt directories) from N worker
# processes, against its floor: ceil(COUNT/N) settle delays of a second,
# the least that N processes each waiting one delay per request can take.
# Built with the tests, never run by them: a figure to read.
#
#   bench/parallel_apply.sh [BUILD [COUNT [N...]]]
#
# BUILD is a build folder (build/linux); COUNT 512; N 1 4 16. Each N adds
# the COUNT entries to empty lists (timed), then prunes them (not timed).
set -euo pipefail
build=${1:-build/linux}
count=${2:-512}
workers=("${@:3}")
[ "${#workers[@]}" -gt 0 ] || workers=(1 4 16)

tool=$build/tools/kelvanectl/kelvanectl
library=$(ls "$build"/src/libkelvane.so.1)
root=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../scripts/kelvaned.bash
source "${BASH_SOURCE[0]%/*}/../scripts/kelvaned.bash"
start_kelvaned "$build/driver/kelvaned" "$root" "$root/kelvaned.log"
trap 'kill "$KELVANED_PID"; rm -rf "$root"' EXIT
export KELVANE_ROOT=$root

for i in $(seq "$count"); do printf '[[exempt]]\npath = "/bench/%s"\n' "$i"; done >"$root/policy.toml"
: >"$root/empty.toml"
printf '%8s %8s %10s %10s %8s\n' N changes seconds floor ratio
for n in "${workers[@]}"; do
  start=$(date +%s.%N)
  "$tool" --library "$library" --quiet apply --parallelism "$n" "$root/policy.toml"
  end=$(date +%s.%N)
  "$tool" --library "$library" --quiet apply --parallelism 16 --prune --force "$root/empty.toml"
  floor=$(((count + n - 1) / n))
  awk -v n="$n" -v c="$count" -v s="$start" -v e="$end" -v f="$floor" \
    'BEGIN { printf "%8d %8d %10.2f %10d %8.4f\n", n, c, e - s, f, (e - s) / f }'
done
