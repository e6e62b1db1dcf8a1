// A batch sent from several worker processes at once. The library allows
// one call at a time in a process, and every request waits the driver's
// settle delay; separate processes overlap their delays, so N workers
// take about 1/N of the time. Each worker is the front end itself, the
// library loaded, forked once; the items of one unit (the steps of one
// path, whose order matters) go to one worker, in order. The results are
// reported in the items' order, as a batch of one process reports them,
// and a batch that stops (a failure without keep-going, a driver that
// does not answer, an interrupt) sends no further unit: each item is then
// reported once, sent or not.
#ifndef KELVANE_FRONTEND_PARALLEL_BATCH_H
#define KELVANE_FRONTEND_PARALLEL_BATCH_H

#include <stddef.h>

#include <functional>
#include <vector>

#include "tools/frontend/batch.h"

namespace kelvane::frontend {

struct ParallelSteps {
  BatchSteps batch;  // send runs in a worker; the others in the front end
  // In a worker before it ends: wipes what it holds (the codes).
  std::function<void()> leaving;
};

// Runs `items` with `workers` processes; `unitOf[i]` names the unit of item
// i, and a unit's items stand in order. With one worker, or where the
// system has no workers (Windows), it is RunBatch itself.
BatchResult RunParallelBatch(const std::vector<PathItem>& items, const std::vector<size_t>& unitOf,
                             size_t workers, bool keepGoing, const ParallelSteps& steps);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_PARALLEL_BATCH_H
