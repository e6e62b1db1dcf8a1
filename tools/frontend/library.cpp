#include "tools/frontend/library.h"

#include <utility>
#include <vector>

namespace kelvane::frontend {
namespace {

std::string Joined(const std::vector<const char*>& names, const char* separator) {
  std::string text;
  for (const char* name : names) text += (text.empty() ? "" : separator) + std::string(name);
  return text;
}

}  // namespace

bool Library::Load(const std::string& file, Message* error) {
  const std::string name = file.empty() ? loader::kDefaultLibrary : file;
  UniqueLoadedLibrary handle(loader::Open(name, error));
  if (!handle.valid()) return false;

  Api api;
  std::vector<const char*> missing;
#define KELVANE_FRONTEND_RESOLVE(export_name)                              \
  if (loader::Symbol symbol = loader::Find(handle.get(), #export_name)) {  \
    api.export_name = reinterpret_cast<decltype(api.export_name)>(symbol); \
  } else {                                                                 \
    missing.push_back(#export_name);                                       \
  }
  KELVANE_FRONTEND_EXPORTS(KELVANE_FRONTEND_RESOLVE)
#undef KELVANE_FRONTEND_RESOLVE

  if (!missing.empty()) {
    // TRANSLATORS: what stands between the names of a list: "OnDelete, OnUpdate".
    const Message names{Joined(missing, ", "), Joined(missing, Tr(", "))};
    *error = Say("the library %s lacks the exports %s", loader::Location(handle.get()), names);
    return false;
  }
  handle_ = std::move(handle);
  api_ = api;
  return true;
}

std::string Library::Location() const { return loader::Location(handle_.get()); }

}  // namespace kelvane::frontend
