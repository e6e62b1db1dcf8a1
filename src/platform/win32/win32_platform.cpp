// The product's platform: every call goes to kernel32 unchanged (the heap
// and the open files in heap_and_files.cpp, which the test kit links too).
#include "src/platform/platform.h"

namespace kelvane::platform {

// The leading :: here and below is essential: an unqualified name would find this namespace's own
// function first and recurse without end.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  return ::CreateFileA(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                       flagsAndAttributes, templateFile);
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped) {
  // With a null overlapped, Win32 requires a non-null bytesReturned; the posix platform accepts
  // null for both.
  return ::DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                           bytesReturned, overlapped);
}

BOOL CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

// Success returns the length without the terminator; a buffer too small returns the size needed
// with it, so a result of at least `size` means nothing usable was copied.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return ::GetSystemDirectoryA(buffer, size); }

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  // MOVEFILE_WRITE_THROUGH takes effect here, whereas the POSIX rename looks only at
  // MOVEFILE_REPLACE_EXISTING.
  return ::MoveFileExA(existingFileName, newFileName, flags);
}

BOOL DeleteFileA(LPCSTR fileName) { return ::DeleteFileA(fileName); }

}  // namespace kelvane::platform
