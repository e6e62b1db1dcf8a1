#include "tools/frontend/listing.h"

#include <algorithm>
#include <memory>

#include "tools/frontend/bounded_call.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/timing.h"

namespace kelvane::frontend {

namespace {

// The list call, its entries copied out, the snapshot released.
Listing ReadSnapshot(const Api& api, ListKind list) {
  char* snapshot = list == ListKind::kObjects    ? api.AddGetFileList()
                   : list == ListKind::kProcesses ? api.AddGetPAFileList()
                                                : api.AddGetNoCtrlFileList();
  Listing listing;
  listing.answered = snapshot != nullptr;
  const int count = api.GetFileListSize(snapshot);
  for (int index = 0; index < count; ++index) {
    listing.entries.emplace_back(api.GetFileInFileList(snapshot, index));
  }
  api.FreeFileList(snapshot);
  return listing;
}

}  // namespace

Listing FetchList(const Api& api, ListKind list) {
  // Owned by the call, which may be left behind.
  auto read = std::make_shared<Listing>();
  Timing timing = Timing::kAtOnce;
  const bool ended =
      Timed([&] { return RunBounded(api, [api, list, read] { *read = ReadSnapshot(api, list); }); },
            &timing);
  // `ended` is tested first: after a call left behind, `*read` may still be written to, so it must
  // not be touched.
  if (!ended || timing == Timing::kTimedOut || !read->answered) return {};
  return std::move(*read);
}

// An unanswered listing also gives false, so check `answered` before taking false to mean the path
// is absent.
bool Holds(const Listing& listing, std::string_view path) {
  return std::find(listing.entries.begin(), listing.entries.end(), path) != listing.entries.end();
}

}  // namespace kelvane::frontend
