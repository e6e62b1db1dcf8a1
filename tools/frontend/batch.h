// A batch: one request per path, in order. It stops after the current
// request when asked to (Ctrl-C, a Cancel button), when the driver stops
// answering, and at the first failure unless told to keep going.
#ifndef KELVANE_FRONTEND_BATCH_H
#define KELVANE_FRONTEND_BATCH_H

#include <stddef.h>

#include <functional>
#include <vector>

#include "tools/frontend/send_request.h"
#include "tools/frontend/paths.h"

namespace kelvane::frontend {

struct ItemResult {
  const PathItem* item;
  Sent sent;
};

enum class Stop {
  kNone,         // every path was sent
  kFailure,      // a path failed, and the batch was not to keep going
  kUnreachable,  // the driver did not answer
  kInterrupted,  // stopped from outside
};

struct BatchResult {
  size_t total = 0;
  std::vector<ItemResult> results;  // of the paths sent, in order
  Stop stop = Stop::kNone;          // why paths were left, if any were

  size_t Done() const;
  size_t Failed() const { return results.size() - Done(); }
};

struct BatchSteps {
  std::function<Sent(size_t index)> send;
  std::function<void(size_t index)> sending;                      // before each path
  std::function<void(size_t index, const ItemResult&)> reported;  // after each path
  std::function<bool()> interrupted;
};

BatchResult RunBatch(const std::vector<PathItem>& items, bool keepGoing, const BatchSteps& steps);

// The first result that was not done; null when every one was.
const ItemResult* FirstFailure(const BatchResult& batch);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_BATCH_H
