#!/usr/bin/env bash
# Extracts the messages of the tools from the sources into a template.
#
#   extract.sh SOURCE_DIR OUTPUT.pot
#
# Every Tr, TrPlural, Say and N_ call (tools/frontend/translation.h) of
# tools/ and driver/kelvaned/ is a message, and so is every gettext,
# eval_gettext and eval_ngettext call of scripts/ (gettext.sh, loaded by
# scripts/messages.bash); a comment that starts with
# "TRANSLATORS:" just before one goes to the translators with it. The
# template names the files, not the lines, so that it changes only when a
# message does. The scripts' messages follow the tools'. The description of
# each shipped binary (kelvane_shipped_binary's DESCRIPTION in the CMake
# files), which its version resource carries in each language, is a message
# too, after them.
set -euo pipefail
source_dir=$1
output=$2
cd "$source_dir"
template=(--from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --sort-by-file)
find tools driver/kelvaned \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \) | LC_ALL=C sort |
  xgettext --files-from=- --output=- --language=C++ "${template[@]}" \
    --keyword=Tr --keyword=TrPlural:1,2 --keyword=N_ --keyword=NP_:1,2 --keyword=Say:1 --package-name=kelvane \
    --msgid-bugs-address='the kelvane issue tracker' --copyright-holder='the kelvane developers' |
  # The creation date would make every extraction differ.
  sed '/^"POT-Creation-Date: /d' >"$output"
# The scripts that speak through gettext.sh are those that use the catalogue.
grep -lr --include='*.sh' --include='*.bash' use_catalogue scripts | LC_ALL=C sort |
  xgettext --files-from=- --output=- --language=Shell "${template[@]}" --omit-header \
    --keyword=gettext --keyword=eval_gettext --keyword=eval_ngettext:1,2 |
  sed '1s/^/\n/' >>"$output"  # a blank line between the two
find src driver tools -name CMakeLists.txt | LC_ALL=C sort |
  xargs grep -Ho 'kelvane_shipped_binary(.* DESCRIPTION "[^"]*"' |
  sed -E 's/^([^:]*):.* DESCRIPTION ("[^"]*")$/\n#. TRANSLATORS: what Windows shows as the file'"'"'s description\n#: \1\nmsgid \2\nmsgstr ""/' \
    >>"$output"
