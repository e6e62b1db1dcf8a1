// The three list calls: fetch a list, rewrite its export file, hand the
// snapshot to the caller.
#include <stddef.h>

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

constexpr size_t LengthOf(const char* text) { return *text == '\0' ? 0 : 1 + LengthOf(text + 1); }

// Each temporary name (its stem and one digit) is as long as its export
// name, so that one fits into MAX_PATH bytes exactly when the other does.
constexpr bool TemporaryAsLongAsName(ListKind list) {
  return LengthOf(ExportNamesOf(list).temporaryStem) + 1 == LengthOf(ExportNamesOf(list).file);
}

constexpr ListCall Of(ListKind list, bool omitsTilde) {
  return {ListCode(list),
          {ExportNamesOf(list).file, ExportNamesOf(list).temporaryStem, omitsTilde}};
}
constexpr ListCall kObjects = Of(ListKind::kObjects, true);
constexpr ListCall kProcesses = Of(ListKind::kProcesses, false);
constexpr ListCall kNoCtrl = Of(ListKind::kNoCtrl, false);
static_assert(TemporaryAsLongAsName(ListKind::kObjects) &&
                  TemporaryAsLongAsName(ListKind::kProcesses) &&
                  TemporaryAsLongAsName(ListKind::kNoCtrl),
              "a temporary name fits wherever its export name does");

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
