// The life of an entry in each list, told through the library's exports:
// the same story for every host of the driver, the in-process model on the
// fake platform and the daemon on the posix platform.
#ifndef KELVANE_TESTS_SUPPORT_ENTRY_LIFE_H
#define KELVANE_TESTS_SUPPORT_ENTRY_LIFE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvane.h"

namespace kelvane::testing {

// The bytes of a list export file, by name.
using ExportReader = std::function<std::string(const char* name)>;
using Paths = std::vector<std::string>;

inline constexpr char kDataPath[] = "C:\\Data\\Plans";
// A short name with '~': listed, but left out of ctrl.data.
inline constexpr char kShortNamePath[] = "C:\\PROGRA~1\\App";
// GBK for 测试, "test", in a path.
inline constexpr char kGbkPath[] = "D:\\\xB2\xE2\xCA\xD4";

// Every entry of a snapshot by position, then the snapshot released. A
// null snapshot gives {"null"}.
inline Paths TakeEntries(char* snapshot) {
  if (snapshot == nullptr) return {"null"};
  Paths entries;
  for (int position = 0; position < GetFileListSize(snapshot); ++position) {
    entries.emplace_back(GetFileInFileList(snapshot, position));
  }
  FreeFileList(snapshot);
  return entries;
}

inline void ControlledObjectLife(const ExportReader& exportFile) {
  EXPECT_EQ(OnAddDirectory("first code", kDataPath), KELVANE_OBJECT_ADD_ADDED);
  EXPECT_EQ(OnAddDirectory("another code", kDataPath), KELVANE_OBJECT_ADD_EXISTS)
      << "exists already";
  EXPECT_EQ(OnAddDirectory("", kShortNamePath), KELVANE_OBJECT_ADD_ADDED)
      << "an empty code is a code";
  EXPECT_EQ(TakeEntries(AddGetFileList()), (Paths{kDataPath, kShortNamePath}));
  EXPECT_EQ(exportFile("ctrl.data"), std::string(kDataPath) + "\r\n");

  EXPECT_EQ(OnUpdate("wrong code", "second code", kDataPath), KELVANE_OBJECT_UPDATE_WRONG_CODE);
  EXPECT_EQ(OnUpdate("first code", "second code", "C:\\Nowhere"), KELVANE_OBJECT_UPDATE_NO_OBJECT)
      << "no such object";
  EXPECT_EQ(OnUpdate("first code", "second code", kDataPath), KELVANE_OBJECT_UPDATE_CHANGED);
  EXPECT_EQ(OnDelete("first code", kDataPath), KELVANE_OBJECT_DELETE_REFUSED)
      << "the code before the change";
  EXPECT_EQ(OnDelete("second code", kDataPath), KELVANE_OBJECT_DELETE_REMOVED);
  EXPECT_EQ(TakeEntries(AddGetFileList()), (Paths{kShortNamePath}));
  EXPECT_EQ(exportFile("ctrl.data"), "");
}

inline void TrustedProcessLife(const ExportReader& exportFile) {
  EXPECT_EQ(OnAddProcess("tool code", kShortNamePath), KELVANE_PROCESS_ADD_ADDED);
  EXPECT_EQ(OnAddProcess("tool code", kShortNamePath), KELVANE_PROCESS_ADD_EXISTS)
      << "exists already";
  EXPECT_EQ(TakeEntries(AddGetPAFileList()), (Paths{kShortNamePath}));
  EXPECT_EQ(exportFile("pactrl.data"), std::string(kShortNamePath) + "\r\n") << "'~' kept here";

  EXPECT_EQ(OnPaDelete(kShortNamePath, "wrong code"), KELVANE_PROCESS_DELETE_OTHER);
  EXPECT_EQ(OnPaDelete(kShortNamePath, "tool code"), KELVANE_PROCESS_DELETE_REMOVED);
  EXPECT_EQ(TakeEntries(AddGetPAFileList()), Paths{});
  EXPECT_EQ(exportFile("pactrl.data"), "");
}

inline void NonControlledDirectoryLife(const ExportReader& exportFile) {
  EXPECT_EQ(OnNoCtrlAdd(kGbkPath), KELVANE_NOCTRL_ADD_ADDED);
  EXPECT_EQ(OnNoCtrlAdd(kGbkPath), KELVANE_NOCTRL_ADD_EXISTS) << "exists already";
  EXPECT_EQ(TakeEntries(AddGetNoCtrlFileList()), (Paths{kGbkPath}));
  EXPECT_EQ(exportFile("notctrl.data"), std::string(kGbkPath) + "\r\n");

  EXPECT_EQ(OnNoCtrlDel(kGbkPath), KELVANE_NOCTRL_DEL_DELETED);
  EXPECT_EQ(OnNoCtrlDel(kGbkPath), KELVANE_NOCTRL_DEL_OTHER) << "gone already";
  EXPECT_EQ(TakeEntries(AddGetNoCtrlFileList()), Paths{});
  EXPECT_EQ(exportFile("notctrl.data"), "");
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_ENTRY_LIFE_H
