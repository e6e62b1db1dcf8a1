// `kelvanectl status --format=prometheus`: how the machine stands, in the
// Prometheus text exposition format, for node_exporter's textfile
// collector: the driver's state, each list's entries and capacity, and
// what the last apply (and dry run) recorded. Names follow Prometheus'
// conventions: the kelvane_ prefix, the unit last (_seconds, _entries),
// _total for counters. Labels name a list, a state or a mode, never a
// path, a label of a policy or a code.
#ifndef KELVANECTL_PROMETHEUS_H
#define KELVANECTL_PROMETHEUS_H

#include <string>

#include "tools/kelvanectl/apply_record.h"
#include "tools/kelvanectl/list_report.h"

namespace kelvane::ctl {

std::string PrometheusText(const DriverStatus& status, const ApplyRecords& records);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_PROMETHEUS_H
