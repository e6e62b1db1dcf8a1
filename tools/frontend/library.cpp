#include "tools/frontend/library.h"

namespace kelvane::frontend {

Library::~Library() {
  if (handle_ != nullptr) loader::Close(handle_);
}

bool Library::Load(const std::string& file, std::string* error) {
  const std::string name = file.empty() ? loader::kDefaultLibrary : file;
  void* handle = loader::Open(name, error);
  if (handle == nullptr) return false;

  Api api;
  std::string missing;
#define KELVANE_FRONTEND_RESOLVE(export_name)                              \
  if (loader::Symbol symbol = loader::Find(handle, #export_name)) {        \
    api.export_name = reinterpret_cast<decltype(api.export_name)>(symbol); \
  } else {                                                                 \
    missing += missing.empty() ? #export_name : ", " #export_name;         \
  }
  KELVANE_FRONTEND_EXPORTS(KELVANE_FRONTEND_RESOLVE)
#undef KELVANE_FRONTEND_RESOLVE

  if (!missing.empty()) {
    *error = "the library " + loader::Location(handle) + " lacks the exports " + missing;
    loader::Close(handle);
    return false;
  }
  if (handle_ != nullptr) loader::Close(handle_);
  handle_ = handle;
  api_ = api;
  return true;
}

std::string Library::Location() const { return loader::Location(handle_); }

}  // namespace kelvane::frontend
