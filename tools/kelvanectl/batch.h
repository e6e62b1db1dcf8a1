// A batch: one request per path, in order. It stops after the current
// request on Ctrl-C, when the driver stops answering, and at the first
// failure unless told to keep going.
#ifndef KELVANECTL_BATCH_H
#define KELVANECTL_BATCH_H

#include <stddef.h>

#include <functional>
#include <vector>

#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/invoke.h"
#include "tools/kelvanectl/paths.h"

namespace kelvanectl {

struct ItemResult {
  const PathItem* item;
  Sent sent;
};

enum class Stop {
  kNone,         // every path was sent
  kFailure,      // a path failed, and --keep-going was not given
  kUnreachable,  // the driver did not answer
  kInterrupted,  // Ctrl-C
};

struct BatchResult {
  size_t total = 0;
  std::vector<ItemResult> results;  // of the paths sent, in order
  Stop stop = Stop::kNone;          // why paths were left, if any were

  size_t Done() const;
  size_t Failed() const { return results.size() - Done(); }
};

struct BatchSteps {
  std::function<Sent(const PathItem&)> send;
  std::function<void(size_t index, const ItemResult&)> reported;  // after each path
  std::function<bool()> interrupted;
};

BatchResult RunBatch(const std::vector<PathItem>& items, bool keepGoing, const BatchSteps& steps);

// 130 when interrupted, else the exit code of the first path that was not
// done, else 0.
ExitCode ExitCodeOf(const BatchResult& batch);

}  // namespace kelvanectl

#endif  // KELVANECTL_BATCH_H
