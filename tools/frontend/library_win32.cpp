// Loading the library with LoadLibraryA. Without a file, "kelvane.dll" is
// found by the system's search order for DLLs, the tool's own directory
// first.
#include <windows.h>

#include "tools/frontend/library.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend::loader {

const char kDefaultLibrary[] = "kelvane.dll";

void* Open(const std::string& file, Message* error) {
  HMODULE library = LoadLibraryA(file.c_str());
  if (library == nullptr) {
    const unsigned long code = GetLastError();
    *error = Say("cannot load the library %s (Windows error %lu)", file, code);
  }
  return library;
}

Symbol Find(void* library, const char* name) {
  // Through void(*)(), the one function type every other converts from
  // without a warning.
  return reinterpret_cast<Symbol>(
      reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

std::string Location(void* library) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(library), path, sizeof path);
  if (length == 0 || length >= sizeof path) return "(unknown)";
  return std::string(path, length);
}

void Close(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace kelvane::frontend::loader
