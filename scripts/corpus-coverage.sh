#!/usr/bin/env bash
# The branches of its own code that each fuzz target's committed corpus
# reaches: the targets built for replay (as every test build has them)
# with clang's source-based coverage, in build/corpus-coverage, each run
# over fuzz/corpus/<target>/, and llvm-cov's branch figures of the files
# that target is for.
#
#   bash scripts/corpus-coverage.sh [TARGET...]
#   bash scripts/corpus-coverage.sh --sources TARGET
#
# reports the targets named, or all of them; --sources lists the files a
# target is for and builds nothing (scripts/corpus-reduce.py asks it).
set -euo pipefail
cd "$(dirname "$0")/.."

# What each target is for.
declare -A code=(
  [command_replies]="src/commands src/channel"
  [list_snapshots]="src/lists"
  [driver_model]="driver/model"
  [driver_sessions]="driver/model"
  [frame_reader]="driver/kelvaned/connection.cpp"
  [policy_reader]="tools/kelvanectl/desired_state.cpp tools/kelvanectl/apply_plan.cpp"
  [state_file]="driver/kelvaned/state_file.cpp driver/kelvaned/new_files.cpp"
)
# The source files of the places in ${code[$1]}.
sources_of() {
  [ -n "${code[$1]:-}" ] || { echo "corpus-coverage.sh: no target $1" >&2; exit 64; }
  local place
  for place in ${code[$1]}; do
    if [ -d "$place" ]; then printf '%s\n' "$place"/*.cpp "$place"/*.h; else echo "$place"; fi
  done
}
if [ "${1:-}" = --sources ]; then
  sources_of "$2"
  exit
fi

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_replies list_snapshots driver_model driver_sessions
                                     frame_reader policy_reader state_file)

for target in "${targets[@]}"; do
  [ -n "${code[$target]:-}" ] || { echo "corpus-coverage.sh: no target $target" >&2; exit 64; }
done

build=build/corpus-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j6 --target "${targets[@]}" >/dev/null

for target in "${targets[@]}"; do
  mapfile -t sources < <(sources_of "$target")
  profile="$build/$target"
  rm -f "$profile".profraw
  LLVM_PROFILE_FILE="$profile.profraw" "$build/fuzz/$target" "fuzz/corpus/$target"
  llvm-profdata merge -o "$profile.profdata" "$profile.profraw"
  echo "=== $target: ${code[$target]}"
  llvm-cov report "$build/fuzz/$target" -instr-profile="$profile.profdata" \
    -show-region-summary=false -show-instantiation-summary=false "${sources[@]}"
done
