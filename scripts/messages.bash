# The scripts' messages in the user's language, from the tools' catalogue
# (po/, text domain kelvane). Sourced.
#
#   use_catalogue LOCALEDIR
#
# Loads gettext.sh (gettext, eval_gettext, eval_ngettext: po/extract.sh
# takes their messages from the scripts) and takes the compiled catalogues
# from KELVANE_LOCALEDIR, as the tools do, else from LOCALEDIR: the
# share/locale beside the tools' bin folder, or a build tree's. A message's
# values are shell variables ($name), which eval_gettext puts in after
# translation: never text spliced into the message itself.
use_catalogue() {
  # shellcheck source=/dev/null
  source gettext.sh
  export TEXTDOMAIN=kelvane TEXTDOMAINDIR=${KELVANE_LOCALEDIR:-$1}
}
