// A handle from platform::CreateFileA, owned by a UniqueResource and closed
// through the platform seam (so the fake platform sees every close).
//
// Its empty value is INVALID_HANDLE_VALUE, the failure value of
// CreateFileA, not null.
#ifndef KELVANE_PLATFORM_UNIQUE_FILE_HANDLE_H
#define KELVANE_PLATFORM_UNIQUE_FILE_HANDLE_H

#include "base/unique_resource.h"
#include "src/platform/platform.h"

namespace kelvane {

using UniqueFileHandle = UniqueResource<FileHandleKind<HANDLE, &platform::CloseHandle>>;

}  // namespace kelvane

#endif  // KELVANE_PLATFORM_UNIQUE_FILE_HANDLE_H
