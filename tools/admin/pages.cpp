#include "tools/admin/pages.h"

#include "tools/frontend/translation.h"

namespace kelvane::admin {

const Page& PageAt(size_t index) {
  // The code prompts by action: add, remove, change the code.
  static const Page kPages[kPageCount] = {
      {ListKind::kObjects,
       N_("Controlled objects"),
       Picker::kFiles,
       true,
       true,
       NP_("Remove this path from the controlled objects?", "Remove these paths from the controlled objects?"),
       {N_("The new authorization code for these controlled objects:"),
        N_("The authorization code of these controlled objects:"),
        N_("The current and a new authorization code for these controlled objects:")}},
      {ListKind::kProcesses,
       N_("Trusted processes"),
       Picker::kPrograms,
       false,
       false,
       NP_("Remove this path from the trusted processes?", "Remove these paths from the trusted processes?"),
       {N_("The new authorization code for these trusted processes:"),
        N_("The authorization code of these trusted processes:"), nullptr}},
      {ListKind::kNoCtrl,
       N_("Non-controlled directories"),
       Picker::kFolders,
       false,
       false,
       NP_("Remove this path from the non-controlled directories?", "Remove these paths from the non-controlled directories?"),
       {nullptr, nullptr, nullptr}},
  };
  return kPages[index];
}

}  // namespace kelvane::admin
