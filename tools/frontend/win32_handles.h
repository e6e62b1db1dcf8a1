// Win32 kernel handles owned by a UniqueResource, closed by CloseHandle.
//
// Two kinds, as Win32 has two empty values: most handles (a thread, an
// event) are null when absent, a handle from CreateFile is
// INVALID_HANDLE_VALUE.
#ifndef KELVANE_FRONTEND_WIN32_HANDLES_H
#define KELVANE_FRONTEND_WIN32_HANDLES_H

#include <windows.h>

#include "base/unique_resource.h"

namespace kelvane::frontend {

using UniqueHandle = UniqueResource<NullableKind<HANDLE, &CloseHandle>>;

struct FileHandleKind {
  using Value = HANDLE;
  static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Close(Value handle) noexcept { return CloseHandle(handle) != 0; }
};
using UniqueFileHandle = UniqueResource<FileHandleKind>;

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_WIN32_HANDLES_H
