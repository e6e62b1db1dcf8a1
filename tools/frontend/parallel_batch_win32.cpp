#include "tools/frontend/parallel_batch.h"

namespace kelvane::frontend {

// Windows has no fork: a worker would have to be started and handed its
// codes anew. Until then a batch is sent from this process alone.
BatchResult RunParallelBatch(const std::vector<PathItem>& items, const std::vector<size_t>&, size_t,
                             bool keepGoing, const ParallelSteps& steps) {
  return RunBatch(items, keepGoing, steps.batch);
}

}  // namespace kelvane::frontend
