#!/usr/bin/env bash
# check_catalog.sh AUDIT_PAGE CATALOG...: the journal's catalogue reads
# (journalctl --update-catalog) and explains, in English and in Simplified
# Chinese, every MESSAGE_ID that the page's table of events names.
set -euo pipefail
page=$1
shift
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/usr/lib/systemd/catalog"
cp "$@" "$root/usr/lib/systemd/catalog/"
journalctl --root="$root" --update-catalog
mapfile -t ids < <(grep -o '`[0-9a-f]\{32\}`' "$page" | tr -d '`' | sort -u)
[ "${#ids[@]}" -gt 0 ] || { echo "$page names no MESSAGE_ID" >&2; exit 1; }
for id in "${ids[@]}"; do
  for language in C.UTF-8 zh_CN.UTF-8; do
    entry=$(LC_ALL=$language journalctl --root="$root" --dump-catalog "$id")
    grep -q '^Subject: ' <<<"$entry" || { echo "no entry for $id ($language)" >&2; exit 1; }
    if [ "$language" != C.UTF-8 ] && ! grep -qP '^Subject: .*[\x{4e00}-\x{9fff}]' <<<"$entry"; then
      echo "no Chinese entry for $id" >&2
      exit 1
    fi
  done
done
