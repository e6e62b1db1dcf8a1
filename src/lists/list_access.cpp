// Counting, reading and releasing a snapshot. Nothing here talks to the
// device or the files, and nothing allocates.
#include "kelvane.h"
#include "src/lists/list_snapshot.h"
#include "src/platform/heap_buffer.h"
#include "wire/lists.h"

namespace kelvane {
namespace {

// Given wherever there is no entry: one storage for every call, never null.
constexpr char kEmptyText[] = "";

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API int KELVANE_CALL GetFileListSize(const char* snapshot) {
  if (snapshot == nullptr) return 0;
  int count = 0;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (IsEntry(SlotAt(snapshot, slot))) ++count;
  }
  return count;
}

// Positions count the entries only, so an empty slot before an entry makes
// its position smaller than its slot number.
extern "C" KELVANE_API const char* KELVANE_CALL GetFileInFileList(const char* snapshot, int index) {
  if (snapshot == nullptr || index < 0) return kEmptyText;
  int position = 0;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    const char* text = SlotAt(snapshot, slot);
    if (!IsEntry(text)) continue;
    if (position == index) return text;
    ++position;
  }
  return kEmptyText;
}

extern "C" KELVANE_API void KELVANE_CALL FreeFileList(char* snapshot) { HeapRelease(snapshot); }
