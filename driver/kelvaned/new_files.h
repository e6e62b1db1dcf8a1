// The daemon's file writing: whole reads and writes that go on through
// interruptions, and files replaced by a new one made under a temporary
// name, so that a crash leaves the old file or the new one.
#ifndef KELVANE_DRIVER_KELVANED_NEW_FILES_H
#define KELVANE_DRIVER_KELVANED_NEW_FILES_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>

#include "base/unique_descriptor.h"

namespace kelvane::daemon {

// The message `format` (a Tr) with `subject` filled in, and the reason
// errno gives, in the user's language: "cannot create PATH: REASON".
std::string Reason(const char* format, const std::string& subject);

// Reads until `length` bytes have come or the file ends: the bytes read,
// or -1 on an error.
ssize_t ReadUpTo(int file, uint8_t* bytes, size_t length);

// Writes all `length` bytes at `offset`; false on an error.
bool WriteAllAt(int file, const uint8_t* bytes, size_t length, off_t offset);

// Writes `bytes` to PATH.tmp, made new (a stale file or link there is
// removed first, never opened), flushes it, renames it over `path` and
// flushes the folder. The new file's descriptor, open for writing, or none
// with the reason in `error` and `path` untouched.
UniqueDescriptor ReplaceWithNewFile(const std::string& path, const uint8_t* bytes, size_t length,
                                    std::string* error);

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_NEW_FILES_H
