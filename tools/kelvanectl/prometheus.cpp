#include "tools/kelvanectl/prometheus.h"

#include <stdio.h>

#include <functional>
#include <vector>

#include "kelvane.h"

namespace kelvane::ctl {
namespace {

// A metric's sample as text: Prometheus reads integers and floats alike.
std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// One metric family: its HELP and TYPE lines, then its samples.
class Family {
 public:
  Family(std::string* text, const char* name, const char* type, const char* help)
      : text_(text), name_(name) {
    *text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
  }
  void Sample(const std::string& labels, double value) {
    *text_ += name_ + (labels.empty() ? "" : "{" + labels + "}") + " " + Number(value) + "\n";
  }

 private:
  std::string* text_;
  std::string name_;
};

std::string Label(const char* name, const char* value) {
  return std::string(name) + "=\"" + value + "\"";
}

// The families of one value per apply mode that has a record.
void ApplyFamily(std::string* text, const ApplyRecords& records, const char* name, const char* type,
                 const char* help, const std::function<double(const ApplyRun&)>& value) {
  if (!records.apply && !records.dryRun) return;
  Family family(text, name, type, help);
  if (records.apply) family.Sample(Label("mode", "apply"), value(*records.apply));
  if (records.dryRun) family.Sample(Label("mode", "dry-run"), value(*records.dryRun));
}

}  // namespace

std::string PrometheusText(const DriverStatus& status, const ApplyRecords& records) {
  std::string text;
  Family up(&text, "kelvane_driver_up", "gauge", "Whether the driver gave its three lists.");
  up.Sample("", status.state == DriverState::kServing ? 1 : 0);
  Family state(&text, "kelvane_driver_state", "gauge",
               "The driver's state, as kelvanectl status tells it: 1 for the state it is in.");
  for (DriverState each : kDriverStates) {
    state.Sample(Label("state", WordOf(each)), each == status.state ? 1 : 0);
  }
  if (status.state == DriverState::kServing) {
    Family entries(&text, "kelvane_list_entries", "gauge", "The entries each list holds.");
    for (ListKind list : frontend::kLists) {
      entries.Sample(Label("list", frontend::NamesOf(list).key),
                     static_cast<double>(status.counts[static_cast<int>(list)]));
    }
  }
  Family capacity(&text, "kelvane_list_capacity_entries", "gauge",
                  "The entries each list can hold.");
  for (ListKind list : frontend::kLists) {
    capacity.Sample(Label("list", frontend::NamesOf(list).key), KELVANE_LIST_CAPACITY);
  }
  ApplyFamily(&text, records, "kelvane_apply_last_run_timestamp_seconds", "gauge",
              "When kelvanectl apply last ran, in seconds since 1970.",
              [](const ApplyRun& run) { return run.time; });
  ApplyFamily(&text, records, "kelvane_apply_last_success", "gauge",
              "Whether the last apply exited 0.",
              [](const ApplyRun& run) { return run.exit == 0 ? 1 : 0; });
  ApplyFamily(&text, records, "kelvane_apply_last_exit_code", "gauge",
              "The exit code of the last apply.", [](const ApplyRun& run) { return run.exit; });
  ApplyFamily(&text, records, "kelvane_apply_last_changed_entries", "gauge",
              "The entries the last apply added, removed or re-keyed (a dry run: would).",
              [](const ApplyRun& run) { return static_cast<double>(run.changes); });
  ApplyFamily(&text, records, "kelvane_apply_last_drift_entries", "gauge",
              "The entries the lists held that the policy of the last apply does not name.",
              [](const ApplyRun& run) { return static_cast<double>(run.drift); });
  ApplyFamily(&text, records, "kelvane_apply_runs_total", "counter", "The applies run.",
              [](const ApplyRun& run) { return static_cast<double>(run.runs); });
  ApplyFamily(&text, records, "kelvane_apply_failures_total", "counter",
              "The applies that exited other than 0.",
              [](const ApplyRun& run) { return static_cast<double>(run.failures); });
  return text;
}

}  // namespace kelvane::ctl
