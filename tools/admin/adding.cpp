#include "tools/admin/adding.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {

std::optional<Change> Addition(HWND window, const Paths& paths, ResultsPane& results) {
  Change change{frontend::Action::kAdd, {}, paths};
  Paths refused;
  std::vector<std::string> reasons;
  for (const std::wstring& path : paths) {
    frontend::PathItem item;
    const frontend::PathCheck check = EncodePath(path, &item);
    if (check == frontend::PathCheck::kFits) {
      change.items.push_back(std::move(item));
    } else {
      refused.push_back(path);
      reasons.push_back(frontend::DescribePathCheck(check, item));
    }
  }
  if (refused.empty()) return change;
  results.Clear();
  Paths lines;
  for (size_t index = 0; index < refused.size(); ++index) {
    // TRANSLATORS: a path's result: why it was not sent, as the end of a sentence about
    // it ("holds a NUL byte").
    results.Add(refused[index], FromUtf8(frontend::Format(frontend::Tr("not sent: it %s"),
                                                          reasons[index].c_str())));
    // The path, then why: the reason is worded to follow it.
    lines.push_back(refused[index] + L" " + FromUtf8(reasons[index]));
  }
  ShowMessage(window,
              Translated(N_("Nothing was sent: these paths cannot be given to the driver.")) +
                  PathLines(lines),
              MB_OK | MB_ICONWARNING);
  return std::nullopt;
}

}  // namespace kelvane::admin
