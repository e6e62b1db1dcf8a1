// What the list commands and status show: the entries of a list, or the
// sizes of all three, as text or JSON.
#ifndef KELVANECTL_LIST_REPORT_H
#define KELVANECTL_LIST_REPORT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/frontend/requests.h"

namespace kelvane::ctl {

// A list as read: nothing when the driver gave none.
struct ShownList {
  bool answered = false;
  std::vector<std::string> entries;  // in the code page, as the driver holds them
  std::string blocked;  // when not answered: why no list file could be written, if known
};

// "object list" and the others. A list that could not be read shows
// nothing on standard output: kNoListAnswer goes to standard error.
std::string ListText(ListKind list, const ShownList& shown);
std::string ListJson(ListKind list, const ShownList& shown);

// What "status" tells apart, as systemctl is-active does: each state has
// its word and its exit code.
enum class DriverState {
  kServing,        // the driver gave all three lists
  kNotAnswering,   // something serves the device, and gave no list
  kAbsent,         // nothing serves the device
  kExportBlocked,  // the library could write no list file where it must (frontend::ExportBlocked)
};

// "status": the state, and the three lists' sizes when it is serving.
struct DriverStatus {
  DriverState state = DriverState::kAbsent;
  size_t counts[3] = {};  // by ListKind
  std::string library;
};
inline constexpr DriverState kDriverStates[] = {DriverState::kServing, DriverState::kAbsent,
                                                DriverState::kNotAnswering,
                                                DriverState::kExportBlocked};
// "serving", "not-answering", "absent", "export-blocked".
const char* WordOf(DriverState state);
std::string StatusText(const DriverStatus& status);
std::string StatusJson(const DriverStatus& status);

// Said when a list call gives no snapshot, or the driver did not answer.
extern const char kNoListAnswer[];

}  // namespace kelvane::ctl

#endif  // KELVANECTL_LIST_REPORT_H
