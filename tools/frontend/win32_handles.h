// Win32 handles owned by a UniqueResource.
//
// Kernel handles come in two kinds, as Win32 has two empty values: most
// (a thread, an event) are null when absent, a handle from CreateFile is
// INVALID_HANDLE_VALUE; both are closed by CloseHandle. The service
// manager's handles are null when absent and closed by CloseServiceHandle,
// an event source by DeregisterEventSource.
#ifndef KELVANE_FRONTEND_WIN32_HANDLES_H
#define KELVANE_FRONTEND_WIN32_HANDLES_H

#include <windows.h>

#include "base/unique_resource.h"

namespace kelvane::frontend {

using UniqueHandle = UniqueResource<NullableKind<HANDLE, &CloseHandle>>;

using UniqueFileHandle = UniqueResource<FileHandleKind<HANDLE, &CloseHandle>>;
using UniqueServiceHandle = UniqueResource<NullableKind<SC_HANDLE, &CloseServiceHandle>>;
// An event source of the event log, null when absent.
using UniqueEventSource = UniqueResource<NullableKind<HANDLE, &DeregisterEventSource>>;

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_WIN32_HANDLES_H
