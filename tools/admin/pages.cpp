#include "tools/admin/pages.h"

#include "tools/frontend/translation.h"

namespace kelvane::admin {

using frontend::ListKind;

const Page& PageAt(size_t index) {
  static const Page kPages[kPageCount] = {
      {ListKind::kObject, N_("Controlled objects"), L"controlled objects", Picker::kFiles, true, true},
      {ListKind::kProcess, N_("Trusted processes"), L"trusted processes", Picker::kPrograms, false,
       false},
      {ListKind::kNoCtrl, N_("Non-controlled directories"), L"non-controlled directories",
       Picker::kFolders, false, false},
  };
  return kPages[index];
}

}  // namespace kelvane::admin
