// Loading the library with dlopen. Without a file, "libkelvane.so.1" (its
// SONAME, which a runtime-only install holds; libkelvane.so is the
// development link) is found the way the system finds libraries:
// LD_LIBRARY_PATH, then the tool's run path (its own directory, and the
// library's directory in a build tree), then the system's directories.
#include <dlfcn.h>
#include <link.h>

#include "tools/frontend/library.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend::loader {

const char kDefaultLibrary[] = "libkelvane.so.1";

void* Open(const std::string& file, Message* error) {
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? Say("cannot load the library %s: %s", file, reason)
                               : Say("cannot load the library %s", file);
  }
  return library;
}

Symbol Find(void* library, const char* name) {
  return reinterpret_cast<Symbol>(dlsym(library, name));
}

std::string Location(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    return "(unknown)";
  }
  return map->l_name;
}

void Close(void* library) { dlclose(library); }

}  // namespace kelvane::frontend::loader
