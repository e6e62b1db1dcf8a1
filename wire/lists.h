/*
 * The driver's three lists and the snapshot a list request answers: 512
 * slots of 256 bytes, each a NUL-terminated path or, when free, all zero.
 * C and C++.
 */
#ifndef KELVANE_WIRE_LISTS_H
#define KELVANE_WIRE_LISTS_H

#include <stdint.h>

#define KELVANE_LIST_OBJECTS 0u   /* controlled objects */
#define KELVANE_LIST_PROCESSES 1u /* trusted processes */
#define KELVANE_LIST_NO_CTRL 2u   /* non-controlled directories */
#define KELVANE_LISTS 3u

#define KELVANE_SLOT_LENGTH 256u
#define KELVANE_SLOT_COUNT 512u
#define KELVANE_SNAPSHOT_LENGTH (KELVANE_SLOT_LENGTH * KELVANE_SLOT_COUNT)

#ifdef __cplusplus
namespace kelvane {

enum class ListKind : uint32_t {
  kObjects = KELVANE_LIST_OBJECTS,
  kProcesses = KELVANE_LIST_PROCESSES,
  kNoCtrl = KELVANE_LIST_NO_CTRL,
};

inline constexpr uint32_t kListKinds = KELVANE_LISTS;
// The list's place in an array of the three.
constexpr uint32_t IndexOf(ListKind list) { return static_cast<uint32_t>(list); }
inline constexpr uint32_t kSlotLength = KELVANE_SLOT_LENGTH;
inline constexpr uint32_t kSlotCount = KELVANE_SLOT_COUNT;
inline constexpr uint32_t kSnapshotLength = KELVANE_SNAPSHOT_LENGTH;

// The list export file in the system directory, and the stem of its
// temporary names (the stem and one hex digit, 0 to f): each as long as
// the other.
struct ExportFileNames {
  const char* file;
  const char* temporaryStem;
};
constexpr ExportFileNames ExportNamesOf(ListKind list) {
  return list == ListKind::kObjects     ? ExportFileNames{"ctrl.data", "ctrl.tmp"}
         : list == ListKind::kProcesses ? ExportFileNames{"pactrl.data", "pactrl.tmp"}
                                        : ExportFileNames{"notctrl.data", "notctrl.tmp"};
}
inline constexpr int kTemporaryNames = 16;

}  // namespace kelvane
#endif

#endif /* KELVANE_WIRE_LISTS_H */
