/*
 * Resolves the exports into local variables first and hands them to the object once none is
 * missing, so a failed load leaves its earlier state alone.
 */
#include "tools/frontend/library.h"

#include <utility>

namespace kelvane::frontend {

bool Library::Load(const std::string& file, Message* error) {
  const std::string name = file.empty() ? loader::kDefaultLibrary : file;
  UniqueLoadedLibrary handle(loader::Open(name, error));
  if (!handle.valid()) return false;

  Api api;
  std::string missing;
// Expands to one if/else per export. A missing name joins the list instead of ending the search,
// so one message can report "OnDelete, OnUpdate" together.
#define KELVANE_FRONTEND_RESOLVE(export_name)                              \
  if (loader::Symbol symbol = loader::Find(handle.get(), #export_name)) {  \
    api.export_name = reinterpret_cast<decltype(api.export_name)>(symbol); \
  } else {                                                                 \
    missing += missing.empty() ? #export_name : ", " #export_name;         \
  }
  KELVANE_FRONTEND_EXPORTS(KELVANE_FRONTEND_RESOLVE)
#undef KELVANE_FRONTEND_RESOLVE

  if (!missing.empty()) {
    *error = Say("the library %s lacks the exports %s", loader::Location(handle.get()), missing);
    return false;
  }
  handle_ = std::move(handle);
  api_ = api;
  return true;
}

std::string Library::Location() const { return loader::Location(handle_.get()); }

}  // namespace kelvane::frontend
