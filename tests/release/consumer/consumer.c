/* A front end of kelvane in a few calls: exempts a directory, finds it in
 * the driver's list, and removes it again.
 * usage: consumer DIRECTORY; prints "consumer: ok" and exits 0 when every
 * call gives what the header says. */
#include <stdio.h>
#include <string.h>

#include "kelvane.h"

static int check(int passed, const char* what) {
  if (!passed) printf("consumer: %s\n", what);
  return passed;
}

static int expect_result(int result, const char* call) {
  if (result != 1) printf("consumer: %s gave %d, not 1\n", call, result);
  return result == 1;
}

int main(int argc, char** argv) {
  const char* directory;
  char* snapshot;
  int listed;
  if (argc != 2) {
    fputs("usage: consumer DIRECTORY\n", stderr);
    return 2;
  }
  directory = argv[1];
  if (!expect_result(OnNoCtrlAdd(directory), "OnNoCtrlAdd")) return 1;
  snapshot = AddGetNoCtrlFileList();
  listed = check(snapshot != NULL, "AddGetNoCtrlFileList gave no list") &&
           check(GetFileListSize(snapshot) == 1, "the list does not hold one entry") &&
           check(strcmp(GetFileInFileList(snapshot, 0), directory) == 0,
                 "the list does not hold the directory");
  FreeFileList(snapshot);
  if (!listed) return 1;
  if (!expect_result(OnNoCtrlDel(directory), "OnNoCtrlDel")) return 1;
  puts("consumer: ok");
  return 0;
}
