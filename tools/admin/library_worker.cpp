#include "tools/admin/library_worker.h"

#include "tools/frontend/send_request.h"

namespace kelvane::admin {

using frontend::BatchResult;
using frontend::ItemResult;
using frontend::Sent;

LibraryWorker::~LibraryWorker() {
  if (!thread_.valid()) return;
  cancelled_ = true;
  WaitForSingleObject(thread_.get(), INFINITE);
}

bool LibraryWorker::StartBatch(HWND window, const frontend::Api& api, std::unique_ptr<Batch> batch) {
  window_ = window;
  api_ = &api;
  batch_ = std::move(batch);
  cancelled_ = false;
  results_.clear();
  results_.reserve(batch_->items.size());
  result_ = BatchResult();
  started_ = frontend::Clock::now();
  thread_.reset(CreateThread(nullptr, 0, BatchMain, this, 0, nullptr));
  if (!thread_.valid()) batch_.reset();
  return thread_.valid();
}

bool LibraryWorker::StartRead(HWND window, const frontend::Api& api, ListKind list) {
  window_ = window;
  api_ = &api;
  list_ = list;
  listing_ = frontend::Listing();
  thread_.reset(CreateThread(nullptr, 0, ReadMain, this, 0, nullptr));
  return thread_.valid();
}

DWORD WINAPI LibraryWorker::ReadMain(void* self) {
  auto* worker = static_cast<LibraryWorker*>(self);
  try {
    frontend::Listing listing = frontend::FetchList(*worker->api_, worker->list_);
    std::lock_guard<std::mutex> lock(worker->mutex_);
    worker->listing_ = std::move(listing);
  } catch (...) {  // out of memory: no list
  }
  PostMessageW(worker->window_, kListReadMessage, 0, 0);
  return 0;
}

DWORD WINAPI LibraryWorker::BatchMain(void* self) {
  auto* worker = static_cast<LibraryWorker*>(self);
  try {
    worker->Run();
  } catch (...) {  // out of memory: the batch ends with the paths done so far
    PostMessageW(worker->window_, kBatchDoneMessage, 0, 0);
  }
  return 0;
}

void LibraryWorker::Run() {
  const Batch& batch = *batch_;
  // Every path gets its result: the window shows each one in words.
  const frontend::BatchSteps steps{
      [&](size_t index) {
        return frontend::SendRequest(*api_, batch.request, batch.items[index].encoded, batch.codes,
                                     /*idempotent=*/false);
      },
      [](size_t) {},
      [&](size_t index, const ItemResult& result) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          results_.push_back(result);
        }
        PostMessageW(window_, kBatchProgressMessage, index, 0);
      },
      [&] { return cancelled_.load(); }};
  BatchResult result = frontend::RunBatch(batch.items, /*keepGoing=*/true, steps);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(result);
  }
  PostMessageW(window_, kBatchDoneMessage, 0, 0);
}

ItemResult LibraryWorker::ResultAt(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return results_[index];
}

size_t LibraryWorker::Done() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return results_.size();
}

frontend::Listing LibraryWorker::FinishRead() {
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(listing_);
}

BatchResult LibraryWorker::FinishBatch() {
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  // The codes are needed no longer.
  batch_->codes.current.SetLength(0);
  batch_->codes.fresh.SetLength(0);
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(result_);
}

}  // namespace kelvane::admin
