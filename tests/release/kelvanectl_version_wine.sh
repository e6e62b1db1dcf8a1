#!/usr/bin/env bash
# kelvanectl.exe --version under Wine: the tool's version, and the
# kelvane.dll beside it with the version of its version resource.
# usage: kelvanectl_version_wine.sh KELVANECTL.EXE VERSION
set -euo pipefail
tool=$1 version=$2
output=$(wine "$tool" --version </dev/null | tr -d '\r')
expected="kelvanectl $version
Library: Z:${tool//\//\\}, version $version"
expected=${expected/kelvanectl.exe, version/kelvane.dll, version}
if [ "$output" != "$expected" ]; then
  printf 'FAIL: kelvanectl.exe --version said:\n%s\nnot:\n%s\n' "$output" "$expected"
  exit 1
fi
echo "$output"
