// A change on its way to the driver: the codes asked for it, the batch on
// the worker, each path's result in the results pane as it comes, and at
// the end the paths that were never sent, and why.
#ifndef KELVANE_ADMIN_CHANGE_BATCH_H
#define KELVANE_ADMIN_CHANGE_BATCH_H

#include <windows.h>

#include <vector>

#include "tools/admin/library_worker.h"
#include "tools/admin/pages.h"
#include "tools/admin/picker.h"
#include "tools/admin/results_pane.h"
#include "tools/frontend/library.h"
#include "tools/frontend/paths.h"

namespace kelvane::admin {

// One action on paths of a page: as the driver takes them, and as shown.
struct Change {
  frontend::Action action;
  std::vector<frontend::PathItem> items;
  Paths shown;
};

enum class BatchStart {
  kStarted,
  kNotStarted,  // the codes were not given, or no thread for the batch
  kDriverDown,  // it needs codes, and the driver does not answer: nothing asked
};

class ChangeBatch {
 public:
  ChangeBatch(LibraryWorker& worker, ResultsPane& results) : worker_(worker), results_(results) {}

  // Asks the codes of `change` to `page` over `window`, then starts the
  // batch through `api` and shows its progress.
  BatchStart Start(HWND window, const frontend::Api& api, const Page& page, Change change);
  // After the progress message of the path at `index`.
  void Progress(size_t index);
  // After the done message: the paths not sent among the results, and
  // the progress row hidden.
  void Finish();

 private:
  LibraryWorker& worker_;
  ResultsPane& results_;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_CHANGE_BATCH_H
