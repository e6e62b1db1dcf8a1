// The sending part of `kelvanectl apply`: the adds and prunes of a plan as
// one batch, each line reported as its verdict comes.
#ifndef KELVANECTL_APPLY_SEND_H
#define KELVANECTL_APPLY_SEND_H

#include <stddef.h>

#include <vector>

#include "tools/frontend/batch.h"
#include "tools/frontend/library.h"
#include "tools/kelvanectl/apply_codes.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/command_line.h"

namespace kelvane::ctl {

struct SentPlan {
  std::vector<size_t> planned;            // the index in the plan of each item sent
  std::vector<frontend::PathItem> items;  // what the batch's results point at
  frontend::BatchResult batch;

  // The result of the plan's entry `index`; null when it was not sent.
  const frontend::ItemResult* ResultOf(size_t index) const;
};

// Sends the adds and the prunes of `plan` (nothing on a dry run), in its
// order, into `sent`.
void SendPlan(const Invocation& invocation, const frontend::Api& api,
              const std::vector<PlannedEntry>& plan, const LabelCodes& codes, SentPlan* sent);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_SEND_H
