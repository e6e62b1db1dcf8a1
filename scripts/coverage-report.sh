#!/usr/bin/env bash
# Lines and branches of the library and of the stand-in driver's model as
# every suite of the coverage preset ran them:
#
#   coverage-report.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
cd "$1"
# The data is searched for in the build tree alone: the source tree may
# hold a Wine prefix, whose drive Z: leads to the whole file system.
gcovr=(gcovr --root . --object-directory "$2" --exclude-unreachable-branches
       --exclude-throw-branches "$2")
echo "=== coverage of src/ and driver/model/"
"${gcovr[@]}" --filter src/ --filter driver/model/ --txt
"${gcovr[@]}" --filter src/ --filter driver/model/ --branches --txt
for area in src/ driver/model/; do
  echo "--- $area"
  # gcovr removes the file it is told to write: never a device such as /dev/null.
  "${gcovr[@]}" --filter "$area" --print-summary --output "$2/summary.txt"
done
