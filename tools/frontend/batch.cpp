/*
 * Sends the paths one after another through the caller's callbacks and records what became of
 * each. RunBatch keeps the results and the reason for stopping, from which Done and FirstFailure
 * derive their answers.
 */
#include "tools/frontend/batch.h"

namespace kelvane::frontend {
namespace {

// The driver is stalled or gone: every further path would wait for it.
bool Unreachable(Status status) {
  return status == Status::kUnreachable || status == Status::kNoAnswer;
}

}  // namespace

size_t BatchResult::Done() const {
  size_t done = 0;
  for (const ItemResult& result : results) done += IsDone(result.sent.outcome.status) ? 1 : 0;
  return done;
}

BatchResult RunBatch(const std::vector<PathItem>& items, bool keepGoing, const BatchSteps& steps) {
  BatchResult batch;
  batch.total = items.size();
  for (size_t index = 0; index < items.size(); ++index) {
    if (steps.interrupted()) {
      batch.stop = Stop::kInterrupted;
      break;
    }
    steps.sending(index);
    // The result points into `items`, which must therefore outlive the batch.
    batch.results.push_back({&items[index], steps.send(index)});
    const ItemResult& result = batch.results.back();
    steps.reported(index, result);
    const Status status = result.sent.outcome.status;
    // A reason to stop is recorded only if paths are left: a failure on the last one keeps
    // Stop::kNone and shows only in its result.
    const bool more = index + 1 < items.size();
    if (more && Unreachable(status)) {
      batch.stop = Stop::kUnreachable;
      break;
    }
    if (more && !keepGoing && !IsDone(status)) {
      batch.stop = Stop::kFailure;
      break;
    }
  }
  return batch;
}

const ItemResult* FirstFailure(const BatchResult& batch) {
  for (const ItemResult& result : batch.results) {
    if (!IsDone(result.sent.outcome.status)) return &result;
  }
  return nullptr;
}

}  // namespace kelvane::frontend
