// Every call into the library, on a thread of its own, one at a time, so
// that the window stays responsive through the second each request takes
// and through a driver that stalls (each call gives up after the device
// timeout): a batch of changes, or the read of a list. The window hears of
// each path, and of the end, by messages posted to it; Cancel stops a
// batch after the request under way.
#ifndef KELVANE_ADMIN_LIBRARY_WORKER_H
#define KELVANE_ADMIN_LIBRARY_WORKER_H

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/frontend/batch.h"
#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/timing.h"
#include "tools/frontend/win32_handles.h"

namespace kelvane::admin {

// Posted to the window: wParam the index of the path just done.
inline constexpr UINT kBatchProgressMessage = WM_APP + 1;
// Posted to the window when the batch is over, however it ended.
inline constexpr UINT kBatchDoneMessage = WM_APP + 2;
// Posted to the window when a list read is over, however it ended.
inline constexpr UINT kListReadMessage = WM_APP + 3;

struct Batch {
  frontend::Request request;
  std::vector<frontend::PathItem> items;
  frontend::Codes codes;
};

class LibraryWorker {
 public:
  LibraryWorker() = default;
  ~LibraryWorker();
  LibraryWorker(const LibraryWorker&) = delete;
  LibraryWorker& operator=(const LibraryWorker&) = delete;

  // Starts `batch` against `api`, reporting to `window`; false when the
  // thread cannot be started (the batch is then released).
  bool StartBatch(HWND window, const frontend::Api& api, std::unique_ptr<Batch> batch);
  // Reads `list` through `api`, reporting to `window`; false when the
  // thread cannot be started.
  bool StartRead(HWND window, const frontend::Api& api, ListKind list);
  // A batch or a read is under way.
  bool Busy() const { return thread_.valid(); }
  void Cancel() { cancelled_ = true; }

  const Batch& batch() const { return *batch_; }
  // The result of the path at `index`, once its progress message came.
  frontend::ItemResult ResultAt(size_t index) const;
  // Paths done so far, and the time since the start.
  size_t Done() const;
  frontend::Clock::duration Elapsed() const { return frontend::Clock::now() - started_; }

  // After the done message: waits for the thread and gives the result.
  frontend::BatchResult FinishBatch();
  // After the read message: waits for the thread and gives the list.
  frontend::Listing FinishRead();

 private:
  static DWORD WINAPI BatchMain(void* self);
  static DWORD WINAPI ReadMain(void* self);
  void Run();

  HWND window_ = nullptr;
  const frontend::Api* api_ = nullptr;
  std::unique_ptr<Batch> batch_;
  frontend::UniqueHandle thread_;
  std::atomic<bool> cancelled_{false};
  frontend::Clock::time_point started_;

  mutable std::mutex mutex_;  // guards what the thread reports
  std::vector<frontend::ItemResult> results_;
  frontend::BatchResult result_;
  ListKind list_ = ListKind::kObjects;
  frontend::Listing listing_;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_LIBRARY_WORKER_H
