#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

using frontend::Status;

ExitCode ExitCodeOf(Status status) {
  switch (status) {
    case Status::kAdded:
    case Status::kRemoved:
    case Status::kRekeyed:
    case Status::kUnchanged:
      return kExitDone;
    case Status::kExists:
      return kExitExists;
    case Status::kMissing:
      return kExitMissing;
    case Status::kWrongCode:
      return kExitWrongCode;
    case Status::kRefused:
    case Status::kUnrecognised:
      return kExitRefused;
    case Status::kNoAnswer:
    case Status::kUnreachable:
      break;
  }
  return kExitUnreachable;
}

ExitCode ExitCodeOf(const frontend::BatchResult& batch) {
  // Tested before the failures, so an interruption wins: a path refused and then Ctrl-C gives 130,
  // not 1.
  if (batch.stop == frontend::Stop::kInterrupted) return kExitInterrupted;
  const frontend::ItemResult* failure = FirstFailure(batch);
  return failure != nullptr ? ExitCodeOf(failure->sent.outcome.status) : kExitDone;
}

ExitCode ExitCodeOf(DriverState state) {
  switch (state) {
    case DriverState::kServing:
      return kExitDone;
    case DriverState::kAbsent:
      return kExitAbsent;
    case DriverState::kExportBlocked:
      return kExitCantCreate;
    case DriverState::kNotAnswering:
      break;
  }
  return kExitUnreachable;
}

}  // namespace kelvane::ctl
