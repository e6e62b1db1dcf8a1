// The library, loaded at run time the way any front end loads it, with its
// 13 exports resolved by name. The function types come from the public
// header, so the calling convention (__stdcall on 32-bit Windows) is the
// header's own.
#ifndef KELVANE_FRONTEND_LIBRARY_H
#define KELVANE_FRONTEND_LIBRARY_H

#include <string>

#include "base/unique_resource.h"
#include "kelvane.h"
#include "tools/frontend/translation.h"

// clang-format off
#define KELVANE_FRONTEND_EXPORTS(X) \
  X(OnNoCtrlAdd) X(OnNoCtrlDel) \
  X(OnAddDirectory) X(OnDelete) X(OnUpdate) \
  X(OnAddProcess) X(OnPaDelete) \
  X(AddGetFileList) X(AddGetPAFileList) X(AddGetNoCtrlFileList) \
  X(GetFileListSize) X(GetFileInFileList) X(FreeFileList)
// clang-format on

namespace kelvane::frontend {

// One pointer per export, named after it.
struct Api {
#define KELVANE_FRONTEND_API_SLOT(name) decltype(&::name) name = nullptr;
  KELVANE_FRONTEND_EXPORTS(KELVANE_FRONTEND_API_SLOT)
#undef KELVANE_FRONTEND_API_SLOT
};

// The per-system loader behind Library.
namespace loader {

using Symbol = void (*)();

// What Load opens when no file is given.
extern const char kDefaultLibrary[];

// Null, and `error` set, when the file cannot be loaded.
void* Open(const std::string& file, Message* error);
Symbol Find(void* library, const char* name);
std::string Location(void* library);
void Close(void* library);

}  // namespace loader

// A loaded library, unloaded by its owner.
struct LoadedLibraryKind {
  using Value = void*;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value library) noexcept {
    loader::Close(library);
    return true;
  }
};
using UniqueLoadedLibrary = UniqueResource<LoadedLibraryKind>;

class Library {
 public:
  // Loads `file`, or the default library when it is empty, and resolves
  // every export. On failure `error` names the file, or the exports it
  // lacks, and nothing stays loaded.
  bool Load(const std::string& file, Message* error);

  const Api& api() const { return api_; }
  // Where the loaded library lies, as the system found it.
  std::string Location() const;

 private:
  UniqueLoadedLibrary handle_;
  Api api_;
};

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_LIBRARY_H
