#include "tools/admin/removal.h"

#include <string>

#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {

bool ConfirmRemoval(HWND window, const Page& page, const Paths& shown) {
  const auto& asked = page.removeQuestion;
  const std::wstring question =
      FromUtf8(frontend::TrPlural(asked.one, asked.many, shown.size())) + L"\n" + PathLines(shown);
  return ShowMessage(window, question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace kelvane::admin
