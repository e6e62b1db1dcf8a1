// A POSIX file descriptor owned by a UniqueResource: -1 when empty.
//
// Closing keeps errno as it was, so that a failure path reports the error
// of the call that failed, not of the close behind it.
#ifndef KELVANE_BASE_UNIQUE_DESCRIPTOR_H
#define KELVANE_BASE_UNIQUE_DESCRIPTOR_H

#include <errno.h>
#include <unistd.h>

#include "base/unique_resource.h"

namespace kelvane {

struct DescriptorKind {
  using Value = int;
  static Value Invalid() noexcept { return -1; }
  static bool Close(Value descriptor) noexcept {
    const int saved = errno;
    const bool closed = close(descriptor) == 0;
    errno = saved;
    return closed;
  }
};

using UniqueDescriptor = UniqueResource<DescriptorKind>;

}  // namespace kelvane

#endif  // KELVANE_BASE_UNIQUE_DESCRIPTOR_H
