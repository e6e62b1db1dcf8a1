#!/usr/bin/env bash
# Extracts the messages of the tools from the sources into a template.
#
#   extract.sh SOURCE_DIR OUTPUT.pot
#
# Every Tr, TrPlural, Say and N_ call (tools/frontend/translation.h) of
# tools/ and driver/kelvaned/ is a message; a comment that starts with
# "TRANSLATORS:" just before one goes to the translators with it. The
# template names the files, not the lines, so that it changes only when a
# message does. The description of each shipped binary
# (kelvane_shipped_binary's DESCRIPTION in the CMake files), which its
# version resource carries in each language, is a message too, after them.
set -euo pipefail
source_dir=$1
output=$2
cd "$source_dir"
find tools driver/kelvaned \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \) | LC_ALL=C sort |
  xgettext --files-from=- --output=- --language=C++ --from-code=UTF-8 \
    --keyword=Tr --keyword=TrPlural:1,2 --keyword=N_ --keyword=Say:1 --add-comments=TRANSLATORS: \
    --add-location=file --sort-by-file --package-name=kelvane \
    --msgid-bugs-address='the kelvane issue tracker' --copyright-holder='the kelvane developers' |
  # The creation date would make every extraction differ.
  sed '/^"POT-Creation-Date: /d' >"$output"
find src driver tools -name CMakeLists.txt | LC_ALL=C sort |
  xargs grep -Ho 'kelvane_shipped_binary(.* DESCRIPTION "[^"]*"' |
  sed -E 's/^([^:]*):.* DESCRIPTION ("[^"]*")$/\n#. TRANSLATORS: what Windows shows as the file'"'"'s description\n#: \1\nmsgid \2\nmsgstr ""/' \
    >>"$output"
