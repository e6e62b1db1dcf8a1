/* Wine 8.0 (i386) kills a process that exits while one of its threads is
   still starting: the thread takes the termination signal in the middle of
   its first call to the wine server, the signal handler itself faults, and
   the whole process dies of SIGSEGV instead of exiting with its status.
   This program starts a few threads that wait for the main thread's end, as
   GoogleTest's thread-local watcher does, and returns at once. Under Wine a
   few runs in a hundred end with exit status 139; on Windows every run
   exits 0. */
#include <windows.h>

static DWORD WINAPI WaitForMainThread(LPVOID mainThread) {
  WaitForSingleObject((HANDLE)mainThread, INFINITE);
  return 0;
}

int main(void) {
  HANDLE mainThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  if (mainThread == NULL) return 2;
  for (int i = 0; i < 8; ++i) {
    HANDLE thread = CreateThread(NULL, 0, WaitForMainThread, mainThread, 0, NULL);
    if (thread == NULL) return 2;
    CloseHandle(thread);
  }
  return 0;
}
