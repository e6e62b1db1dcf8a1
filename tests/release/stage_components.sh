#!/usr/bin/env bash
# Each install component of a build alone, in STAGING/NAME, as the MSI is
# made of them: cmake --install also writes the component's manifest,
# install_manifest_NAME.txt, into the build folder.
# usage: stage_components.sh BUILD STAGING
set -euo pipefail
build=$1 staging=$2
components=$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$components" ] || { echo "FAIL: $build names no install components"; exit 1; }
rm -rf "$staging"
for component in ${components//;/ }; do
  cmake --install "$build" --component "$component" --prefix "$staging/$component" >/dev/null
done
