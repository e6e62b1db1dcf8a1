// The three list calls: fetch a list, rewrite its export file, hand the
// snapshot to the caller.
#include "kelvane.h"
#include "src/lists/export_file.h"
#include "src/lists/list_snapshot.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

struct ListCall {
  uint32_t code;
  ExportFile file;
};

// Each temporary name (its stem and one digit) is as long as its export
// name, so that one fits into MAX_PATH bytes exactly when the other does.
constexpr ListCall kObjects = {ListCode(ListKind::kObjects), {"ctrl.data", "ctrl.tmp", true}};
constexpr ListCall kProcesses = {ListCode(ListKind::kProcesses),
                                 {"pactrl.data", "pactrl.tmp", false}};
constexpr ListCall kNoCtrl = {ListCode(ListKind::kNoCtrl), {"notctrl.data", "notctrl.tmp", false}};

// The snapshot, or null when the list was not fetched or its export file
// not replaced. The device is closed before the file is written, so no
// other process waits on it meanwhile.
char* RunListCall(const ListCall& list) {
  SnapshotOwner snapshot = FetchListSnapshot(list.code);
  if (!snapshot || !ReplaceExportFile(list.file, snapshot.get())) return nullptr;
  return snapshot.release();
}

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API char* KELVANE_CALL AddGetFileList(void) { return RunListCall(kObjects); }

extern "C" KELVANE_API char* KELVANE_CALL AddGetPAFileList(void) { return RunListCall(kProcesses); }

extern "C" KELVANE_API char* KELVANE_CALL AddGetNoCtrlFileList(void) {
  return RunListCall(kNoCtrl);
}
