// The messages of the catalogue in byte order, as the Windows build's
// string tables number them (made from po/ by po/make_resources.py).
#ifndef KELVANE_FRONTEND_TRANSLATION_KEYS_H
#define KELVANE_FRONTEND_TRANSLATION_KEYS_H

#include <stddef.h>

namespace kelvane::frontend {

extern const char* const kMessageKeys[];
extern const size_t kMessageKeyCount;
// Message N is the string kFirstStringId + 2 N, its plural the next one.
extern const unsigned kFirstStringId;

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TRANSLATION_KEYS_H
