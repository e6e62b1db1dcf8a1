#!/usr/bin/env bash
# The main job: kelvanectl against the stand-in driver, from a fresh machine.
#
#   bash scripts/run.sh [KELVANECTL-ARGUMENTS...]
#
# Installs what the build needs, builds the linux preset, starts kelvaned in
# the root folder $KELVANE_ROOT (default ~/.kelvane) unless one runs there
# already, and runs kelvanectl with the arguments given. Without
# arguments, a short guided session adds, lists, re-keys and removes one
# entry of each list, showing each step and its result.
#
# With KELVANE_BUILD naming a build tree whose kelvanectl and kelvaned are
# built already, that tree is used as it is: nothing installed or built.
#
# Started twice at once, it builds once and starts one driver: the build,
# and the check for a driver with its start, each run under a lock (on a
# file in the build tree, and in the root folder).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/kelvaned.bash
source scripts/messages.bash
source scripts/parallel.bash

export KELVANE_ROOT=${KELVANE_ROOT:-$HOME/.kelvane}
build=${KELVANE_BUILD:-$PWD/build/linux}
kelvanectl=("$build/tools/kelvanectl/kelvanectl" --library "$build/src/libkelvane.so")
# The messages in the user's language, from the catalogues of the build tree.
export KELVANE_LOCALEDIR=${KELVANE_LOCALEDIR:-$build/share/locale}

build_tools() {
  [ -z "${KELVANE_BUILD:-}" ] || return 0
  mkdir -p "$build"
  local lock
  exec {lock}>>"$build/run.lock"
  flock "$lock"
  bash scripts/install-deps.sh build >&2
  [ -f "$build/CMakeCache.txt" ] || cmake --preset linux >/dev/null
  local targets=(kelvanectl kelvaned catalogues)
  if [ -x "$build/tools/kelvanectl/kelvanectl" ] && [ -x "$build/driver/kelvaned" ]; then
    cmake --build --preset linux --target "${targets[@]}" >/dev/null
  else
    # The first build takes a while: said first, in the user's language
    # (its catalogue is made at once), with its progress on a terminal.
    cmake --build --preset linux --target catalogues >/dev/null
    use_catalogue "$KELVANE_LOCALEDIR"
    echo "$(gettext 'Building kelvanectl and kelvaned, first run only.')" >&2
    local log=$build/run-build.log
    cmake --build --preset linux --target "${targets[@]}" 2>&1 | tee "$log" | show_progress ||
      { cat "$log" >&2; exit 1; }
  fi
  exec {lock}>&-
}

# Make's percentage, from the build's output on standard input, kept on
# one line of a terminal's standard error; nothing elsewhere.
show_progress() {
  if [ ! -t 2 ]; then
    cat >/dev/null
    return
  fi
  local line
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+%)\] ]] && printf '\r%4s' "${BASH_REMATCH[1]}" >&2
  done
  printf '\r    \r' >&2
}

# Whether a kelvaned serves the root, answering or not: it holds the root's
# kelvaned.lock while it runs.
driver_runs() {
  local lock=$KELVANE_ROOT/kelvaned.lock
  [ -e "$lock" ] && ! flock --nonblock "$lock" true
}

start_driver() {
  # The root and this script's files in it are the owner's alone whatever
  # the umask, as kelvaned makes its own: it refuses a root others may write.
  (umask 077 && mkdir -p "$KELVANE_ROOT" && : >>"$KELVANE_ROOT/run.lock" &&
    : >>"$KELVANE_ROOT/kelvaned.log")
  exec {root_lock}>>"$KELVANE_ROOT/run.lock"
  flock "$root_lock"
  if driver_runs; then
    echo "$(eval_gettext 'Found kelvaned running in $KELVANE_ROOT; using it.')" >&2
  else
    launch_driver
  fi
  exec {root_lock}>&-
}

# Starts kelvaned and waits until it serves. The driver lives on, without
# the descriptor of the root's lock.
launch_driver() {
  start_kelvaned "$build/driver/kelvaned" "$KELVANE_ROOT" "$KELVANE_ROOT/kelvaned.log" \
    {root_lock}>&- || exit 69
  # TRANSLATORS: kill $KELVANED_PID is a command to type, as it is.
  echo "$(eval_gettext 'Started kelvaned (pid $KELVANED_PID) in $KELVANE_ROOT; it keeps running: kill $KELVANED_PID stops it.')" >&2
}

# One step of the guided session: the command, then what it said. Codes
# come on standard input (printf is a shell builtin: no command line
# ever holds them).
step() {
  local input=$1
  shift
  local note=''
  # TRANSLATORS: after a command of the guided session, which reads its
  # authorization codes from standard input.
  [ -z "$input" ] || note="   $(gettext '(codes on standard input)')"
  printf '\n==> kelvanectl %s%s\n' "$*" "$note"
  local status=0
  if [ -n "$input" ]; then
    printf '%s' "$input" | "${kelvanectl[@]}" "$@" || status=$?
  else
    "${kelvanectl[@]}" "$@" || status=$?
  fi
  [ "$status" -eq 0 ] || echo "$(eval_gettext '(exit code $status)')"
}

guided_session() {
  local code='demo code 1234' new_code='demo code 5678'
  # Paths the session makes in the root: they exist, so kelvanectl warns
  # of none.
  local demo=$KELVANE_ROOT/demo
  local object=$demo/报告.doc process=$demo/editor.exe exempt=$demo/cache
  (umask 077 && mkdir -p "$exempt" && : >>"$object" && : >>"$process")
  echo "$(eval_gettext 'A guided session against the driver in $KELVANE_ROOT.')"
  echo "$(gettext "Every request takes the driver's one-second settle delay.")"
  step '' status
  step "$code"$'\n' object add --code-stdin "$object"
  step "$code"$'\n' process add --code-stdin "$process"
  step '' exempt add "$exempt"
  step '' object list
  step '' process list
  step '' exempt list
  step "$code"$'\n'"$new_code"$'\n' object rekey --code-stdin "$object"
  step "$new_code"$'\n' object remove --code-stdin "$object"
  step "$code"$'\n' process remove --code-stdin "$process"
  step '' exempt remove "$exempt"
  step '' status
  echo
  # TRANSLATORS: the commands and the file name are typed as they are.
  echo "$(gettext 'Next: bash scripts/run.sh object list, or any kelvanectl command (bash scripts/run.sh --help); the manual is docs/kelvanectl.md.')"
}

build_tools
# gettext.sh is installed now, and the build tree's catalogues are made.
use_catalogue "$KELVANE_LOCALEDIR"
start_driver
if [ $# -eq 0 ]; then
  guided_session
else
  exec "${kelvanectl[@]}" "$@"
fi
