// A command that stops before it runs: why, on standard error and, with
// --json, as a document on standard output, so that a script reads one
// document on every exit:
//
//   {"command":"object add","status":"unreachable","message":"nothing was sent","exit":69}
#ifndef KELVANECTL_FAILURE_REPORT_H
#define KELVANECTL_FAILURE_REPORT_H

#include <string>

#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

std::string FailureJson(const Invocation& invocation, const Failure& failure);

// Reports `failure` and returns its exit code.
int ReportFailure(const Invocation& invocation, const Failure& failure);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_FAILURE_REPORT_H
