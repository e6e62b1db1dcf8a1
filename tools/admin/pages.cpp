#include "tools/admin/pages.h"

namespace kelvane_admin {

using kelvanectl::FindCommand;
using kelvanectl::ListKind;

const Page& PageAt(size_t index) {
  static const Page kPages[kPageCount] = {
      {ListKind::kObject, L"Controlled objects", L"controlled objects", Picker::kFiles, true,
       FindCommand("object add"), FindCommand("object remove"), FindCommand("object rekey")},
      {ListKind::kProcess, L"Trusted processes", L"trusted processes", Picker::kPrograms, false,
       FindCommand("process add"), FindCommand("process remove"), nullptr},
      {ListKind::kExempt, L"Non-controlled directories", L"non-controlled directories",
       Picker::kFolders, false, FindCommand("exempt add"), FindCommand("exempt remove"), nullptr},
  };
  return kPages[index];
}

}  // namespace kelvane_admin
