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
constexpr ListCall Of(ListKind list, bool omitsTilde) {
  return {ListCode(list),
          {ExportNamesOf(list).file, ExportNamesOf(list).temporaryStem, omitsTilde}};
}
constexpr ListCall kObjects = Of(ListKind::kObjects, true);
constexpr ListCall kProcesses = Of(ListKind::kProcesses, false);
constexpr ListCall kNoCtrl = Of(ListKind::kNoCtrl, false);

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
