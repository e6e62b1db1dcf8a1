#include "tools/admin/pages.h"

namespace kelvane::admin {

using frontend::ListKind;

const Page& PageAt(size_t index) {
  static const Page kPages[kPageCount] = {
      {ListKind::kObject, L"Controlled objects", L"controlled objects", Picker::kFiles, true, true},
      {ListKind::kProcess, L"Trusted processes", L"trusted processes", Picker::kPrograms, false,
       false},
      {ListKind::kNoCtrl, L"Non-controlled directories", L"non-controlled directories",
       Picker::kFolders, false, false},
  };
  return kPages[index];
}

}  // namespace kelvane::admin
