#include "tools/kelvanectl/failure_report.h"

#include <stdio.h>

#include "tools/kelvanectl/json.h"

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
    default:
      break;
  }
  return "failed";
}

}  // namespace

std::string FailureJson(const Invocation& invocation, const Failure& failure) {
  return Dump({{"command", invocation.command ? Json(NameOf(*invocation.command)) : Json(nullptr)},
               {"status", WordOf(failure.code)},
               {"message", failure.message.english},
               {"exit", static_cast<int>(failure.code)}});
}

int ReportFailure(const Invocation& invocation, const Failure& failure) {
  fprintf(stderr, "kelvanectl: %s\n", failure.message.shown.c_str());
  if (invocation.json) puts(FailureJson(invocation, failure).c_str());
  return failure.code;
}

}  // namespace kelvane::ctl
