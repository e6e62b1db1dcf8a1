// What the last apply did, kept for monitoring between applies (status
// --format=prometheus): per mode, a run or a dry run, when it ran, its exit
// code, how many entries it changed (a dry run: would change), how much
// drift it found, and how many runs and failures there were in all. A
// small JSON file, kelvanectl-apply.json, where the front ends keep their
// state (tool_state.h); it names no path, no label and no code.
#ifndef KELVANECTL_APPLY_RECORD_H
#define KELVANECTL_APPLY_RECORD_H

#include <stddef.h>
#include <stdint.h>

#include <optional>

namespace kelvane::ctl {

struct ApplyRun {
  double time = 0;  // seconds since 1970, UTC
  int exit = 0;
  size_t changes = 0, drift = 0;
  uint64_t runs = 0, failures = 0;
};

struct ApplyRecords {
  std::optional<ApplyRun> apply, dryRun;
};

// The records kept; none where nothing was recorded or the file is unreadable.
ApplyRecords ReadApplyRecords();

// Adds a run that ended with `exit` to the records. Best effort: a record
// that cannot be written changes nothing of the run.
void RecordApply(bool dryRun, int exit, size_t changes, size_t drift);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_RECORD_H
