// Marks a message for the catalogue where it stands in a table; it is
// translated where it is shown. xgettext finds it by this name.
#ifndef KELVANE_BASE_GETTEXT_MARK_H
#define KELVANE_BASE_GETTEXT_MARK_H

#define N_(message) message
// A message and its plural, for a table of { singular, plural } that the
// caller translates with TrPlural once the count is known.
#define NP_(singular, plural) {singular, plural}

#endif  // KELVANE_BASE_GETTEXT_MARK_H
