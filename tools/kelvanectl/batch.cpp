/*
 * Sends a list of paths one at a time through the caller's callbacks and collects the results,
 * which point into the caller's `items`, so that vector must outlive them unchanged.
 */
#include "tools/kelvanectl/batch.h"

namespace kelvanectl {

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
    const ItemResult result{&items[index], steps.send(items[index])};
    batch.results.push_back(result);
    steps.reported(index, result);
    const Status status = result.sent.outcome.status;
    // A failure on the last path leaves nothing unsent, so `stop` stays kNone: with 3 paths, index
    // 2 gives 3 < 3, false. ExitCodeOf still finds the failure in the results.
    const bool more = index + 1 < items.size();
    if (more && status == Status::kUnreachable) {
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

ExitCode ExitCodeOf(const BatchResult& batch) {
  if (batch.stop == Stop::kInterrupted) return kExitInterrupted;
  for (const ItemResult& result : batch.results) {
    const Status status = result.sent.outcome.status;
    if (!IsDone(status)) return ExitCodeOf(status);
  }
  return kExitDone;
}

}  // namespace kelvanectl
