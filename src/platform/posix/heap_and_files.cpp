// The heap and the calls of the seam on open files on a POSIX host: the
// process heap is the C library's allocator, and files are the host's own
// (host_files.h). The posix platform and the test kit's testing platform
// both link them; each opens, moves and removes files by name its own way.
#include <stdlib.h>

#include "src/platform/host_files.h"
#include "src/platform/platform.h"

namespace {

// A heap handle that names the C library's allocator.
char processHeap;

}  // namespace

namespace kelvane::platform {

HANDLE GetProcessHeap() { return &processHeap; }

LPVOID HeapAlloc(HANDLE /*heap*/, DWORD flags, SIZE_T bytes) {
  return (flags & HEAP_ZERO_MEMORY) != 0 ? calloc(1, bytes) : malloc(bytes);
}

BOOL HeapFree(HANDLE /*heap*/, DWORD /*flags*/, LPVOID memory) {
  free(memory);
  return 1;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               OVERLAPPED* /*overlapped*/) {
  return host::WriteToFile(file, buffer, bytesToWrite, bytesWritten);
}

BOOL FlushFileBuffers(HANDLE file) { return host::FlushFile(file); }

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return host::FileInformation(file, information);
}

}  // namespace kelvane::platform
