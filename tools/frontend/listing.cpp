#include "tools/frontend/listing.h"

#include <algorithm>

#include "tools/frontend/code_page.h"
#include "tools/frontend/timing.h"

namespace kelvane::frontend {

Listing FetchList(const Api& api, ListKind list) {
  Timing timing = Timing::kAtOnce;
  char* snapshot = Timed(
      [&] {
        return list == ListKind::kObject    ? api.AddGetFileList()
               : list == ListKind::kProcess ? api.AddGetPAFileList()
                                            : api.AddGetNoCtrlFileList();
      },
      &timing);
  Listing listing;
  listing.answered = snapshot != nullptr && timing != Timing::kTimedOut;
  const int count = api.GetFileListSize(snapshot);
  for (int index = 0; index < count; ++index) {
    listing.entries.emplace_back(api.GetFileInFileList(snapshot, index));
  }
  api.FreeFileList(snapshot);
  if (!listing.answered) listing.entries.clear();
  return listing;
}

bool Holds(const Listing& listing, std::string_view path) {
  return std::find(listing.entries.begin(), listing.entries.end(), path) != listing.entries.end();
}

std::optional<std::vector<std::string>> ShownEntries(const Listing& listing) {
  std::vector<std::string> shown;
  for (const std::string& entry : listing.entries) {
    std::optional<std::string> text = FromCodePage(entry);
    if (!text) return std::nullopt;
    shown.push_back(std::move(*text));
  }
  return shown;
}

}  // namespace kelvane::frontend
