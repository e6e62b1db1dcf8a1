// The printf conversions of a message, so that a translation is used only
// when it takes the same arguments as its English key: a catalogue whose
// translation asks for other arguments (a %s for a %d, one more %s, a %n)
// would have printf read or write memory it was never given.
#ifndef KELVANE_BASE_GETTEXT_CONVERSIONS_H
#define KELVANE_BASE_GETTEXT_CONVERSIONS_H

namespace kelvane::gettext {

// Whether `translation` takes the arguments that `key` takes, in the same
// order: the same conversions, length modifiers and '*' widths; "%%"
// takes none. A positional argument (%1$s) never matches.
bool SameConversions(const char* key, const char* translation);

}  // namespace kelvane::gettext

#endif  // KELVANE_BASE_GETTEXT_CONVERSIONS_H
