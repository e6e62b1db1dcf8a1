/* The installed consumer's calls, built by an MSVC-style toolchain with no
 * C runtime: exempts a directory, finds it in the driver's list, removes it.
 * Its exit code says which step failed (0: every call gave what the header
 * says). */
#include "kelvane.h"

static const char directory[] = "C:\\MsvcConsumer";

static int same_text(const char* left, const char* right) {
  while (*left != '\0' && *left == *right) {
    ++left;
    ++right;
  }
  return *left == *right;
}

int __stdcall entry(void) {
  char* snapshot;
  int listed;
  if (OnNoCtrlAdd(directory) != 1) return 1;
  snapshot = AddGetNoCtrlFileList();
  if (snapshot == 0) return 2;
  listed = GetFileListSize(snapshot) == 1 && same_text(GetFileInFileList(snapshot, 0), directory);
  FreeFileList(snapshot);
  if (!listed) return 3;
  if (OnNoCtrlDel(directory) != 1) return 4;
  return 0;
}
