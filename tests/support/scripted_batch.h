// A batch of "object add" requests whose paths get scripted results, for
// the tests of batches and of their reports.
#ifndef KELVANE_TESTS_SUPPORT_SCRIPTED_BATCH_H
#define KELVANE_TESTS_SUPPORT_SCRIPTED_BATCH_H

#include <string>
#include <vector>

#include "tools/frontend/batch.h"

namespace kelvane::frontend {

// Results of OnAddDirectory.
constexpr int kAdded = 1, kRefused = 2, kExists = 3, kUnknown = 0;

struct ScriptedBatch {
  // Path i gets results[i], sent in time unless `timing` says otherwise;
  // the batch is interrupted before path `interruptBefore`.
  explicit ScriptedBatch(std::vector<int> results, size_t interruptBefore = std::string::npos,
                         bool keepGoing = false)
      : results(std::move(results)),
        timing(this->results.size(), Timing::kAnswered),
        interruptBefore(interruptBefore),
        keepGoing(keepGoing) {
    for (size_t i = 0; i < this->results.size(); ++i) {
      items.push_back({"/p" + std::to_string(i), "/p" + std::to_string(i)});
    }
  }

  std::vector<int> results;
  std::vector<Timing> timing;
  size_t interruptBefore;
  bool keepGoing;

  std::vector<PathItem> items;
  std::vector<size_t> sending;
  std::vector<size_t> reported;

  BatchResult Run() {
    size_t asked = 0;
    const Request request{ListKind::kObjects, Action::kAdd};
    return RunBatch(
        items, keepGoing,
        {[&](size_t index) {
           return Sent{results[index], Interpret(request, results[index], timing[index])};
         },
         [&](size_t index) { sending.push_back(index); },
         [&](size_t index, const ItemResult&) { reported.push_back(index); },
         [&] { return asked++ == interruptBefore; }});
  }
};

}  // namespace kelvane::frontend

#endif  // KELVANE_TESTS_SUPPORT_SCRIPTED_BATCH_H
