#!/usr/bin/env bash
# Extracts the messages again into po/kelvane.pot and merges the template
# into every language's catalogue: new messages arrive there untranslated,
# gone ones leave. (cmake --build --preset linux --target update-po)
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
bash "$po/extract.sh" "$po/.." "$po/kelvane.pot"
for catalogue in "$po"/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file --sort-by-file \
    "$catalogue" "$po/kelvane.pot"
  msgattrib --no-obsolete --output-file="$catalogue" "$catalogue"
done
