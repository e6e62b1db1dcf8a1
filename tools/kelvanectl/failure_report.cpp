#include "tools/kelvanectl/failure_report.h"

#include <stdio.h>

#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

// The status word of a stop before the command ran, by its exit code.
const char* WordOf(ExitCode code) {
  switch (code) {
    case kExitUsage:
      return "usage";
    case kExitData:
      return "invalid-input";
    case kExitNoInput:
      return "no-input";
    case kExitUnreachable:
      return "unreachable";
    case kExitSoftware:
      return "no-conversion";
    case kExitOsError:
      return "out-of-memory";
    case kExitLibrary:
      return "no-library";
    case kExitLocked:
      return "locked";
    case kExitCantCreate:
      return "not-written";
    case kExitStalePlan:
      return "stale-plan";
    default:
      break;
  }
  return "failed";
}

}  // namespace

std::string FailureJson(const Invocation& invocation, const Failure& failure) {
  return Dump({{"command", invocation.command ? Json(NameOf(*invocation.command)) : Json(nullptr)},
               {"status", WordOf(failure.status)},
               {"message", failure.message.english},
               {"exit", static_cast<int>(failure.status)}});
}

int ReportFailure(const Invocation& invocation, const Failure& failure) {
  Print(stderr, "kelvanectl: %s\n", failure.message.shown.c_str());
  if (invocation.json) Write(stdout, FailureJson(invocation, failure) + "\n", Form::kJson);
  return failure.status;
}

}  // namespace kelvane::ctl
