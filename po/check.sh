#!/usr/bin/env bash
# The catalogue's test: po/kelvane.pot holds the messages of the sources as
# they are now, and every language translates each of them, with format
# strings that match (msgfmt --check), none fuzzy, none left over, the
# glossary's checked terms in every translation (check_terms.py), and the
# values in the English order, with no positional %N$ (check_order.py).
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$po/extract.sh" "$po/.." "$work/kelvane.pot"
if ! diff -u "$po/kelvane.pot" "$work/kelvane.pot"; then
  echo "po/kelvane.pot is not the sources' messages: run po/update.sh, then translate" >&2
  exit 1
fi
status=0
catalogues=()
for catalogue in "$po"/*.po; do
  name=$(basename "$catalogue")
  msgmerge --quiet --no-fuzzy-matching --output-file="$work/$name" "$catalogue" "$work/kelvane.pot"
  if grep -q '^#~' "$work/$name"; then
    echo "$name: messages the sources no longer have (run po/update.sh)" >&2
    status=1
  fi
  msgfmt --check --statistics --output-file="$work/${name%.po}.mo" "$work/$name" 2>"$work/statistics"
  cat "$work/statistics"
  if ! grep -Eqx '[0-9]+ translated messages?\.' "$work/statistics"; then
    echo "$name: not every message is translated, or some are fuzzy" >&2
    status=1
  fi
  catalogues+=("${name%.po}=$work/${name%.po}.mo")
done
python3 "$po/check_terms.py" "$po/GLOSSARY.md" "${catalogues[@]}" || status=1
python3 "$po/check_order.py" "${catalogues[@]}" || status=1
exit $status
