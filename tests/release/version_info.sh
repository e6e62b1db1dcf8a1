#!/usr/bin/env bash
# The version resource of a Windows binary read back under Wine, its
# Chinese description the one the catalogue gives, looked up here by
# Python's own gettext.
# usage: version_info.sh VERSION_INFO.EXE CATALOGUE.mo FILE VERSION DESCRIPTION
#        ORIGINAL-NAME FILE-TYPE
set -euo pipefail
reader=$1 catalogue=$2
shift 2
description=$3
chinese=$(python3 -c 'import gettext, sys
print(gettext.GNUTranslations(open(sys.argv[1], "rb")).gettext(sys.argv[2]))' \
  "$catalogue" "$description")
[ "$chinese" != "$description" ] || { echo "the catalogue does not translate \"$description\""; exit 1; }
# Wine takes the command line in UTF-8 under a UTF-8 locale.
LC_ALL=C.UTF-8 wine "$reader" "$@" "$chinese" </dev/null
