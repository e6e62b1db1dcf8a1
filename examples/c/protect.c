/*
 * kelvane from C: puts one path under control, lists the controlled objects
 * and releases the path again, all under one authorization code read from
 * standard input (the first line; never from the command line). Its bytes
 * are taken as they come: give it in the ANSI code page, as every front end
 * must, so that it matches the same code set elsewhere.
 *
 *   protect PATH < code.txt
 *
 * On Windows the path is taken from the wide command line and converted
 * into the ANSI code page, refused when that code page cannot hold it:
 * argv holds a '?' for each such character, which would name another path.
 *
 * Build it against the header and the library:
 *   Linux:              cc protect.c -I include -L lib -lkelvane
 *   Windows, mingw-w64: i686-w64-mingw32-gcc protect.c -I include -L lib -lkelvane -lshell32
 *   Windows, MSVC:      cl protect.c /I include kelvane.lib shell32.lib
 */
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "kelvane.h"

/* Codes of up to 255 bytes, one more for the line end, and the NUL. */
#define CODE_SIZE 257

static const char* AddMeaning(int result) {
  switch (result) {
    case KELVANE_OBJECT_ADD_ADDED: return "added";
    case KELVANE_OBJECT_ADD_REFUSED: return "the driver refused";
    case KELVANE_OBJECT_ADD_EXISTS: return "under control already";
    default: return "nothing done: no driver, no challenge, or an answer not known";
  }
}

static const char* DeleteMeaning(int result) {
  switch (result) {
    case KELVANE_OBJECT_DELETE_REMOVED: return "removed";
    case KELVANE_OBJECT_DELETE_REFUSED: return "the driver refused: wrong code, or not under control";
    default: return "nothing done: no driver, no challenge, or an answer not known";
  }
}

/* Overwrites the code; the volatile writes cannot be optimized away. */
static void Wipe(char* bytes, size_t size) {
  volatile char* byte = bytes;
  while (size-- > 0) *byte++ = 0;
}

/* The first line of standard input without its line end; 0 when there is
 * none or it is too long. Standard input is unbuffered, so that no copy of
 * the code stays behind in a buffer of the C library. */
static int ReadCode(char code[CODE_SIZE]) {
  setvbuf(stdin, NULL, _IONBF, 0);
  if (fgets(code, CODE_SIZE, stdin) == NULL) return 0;
  if (strchr(code, '\n') == NULL && !feof(stdin)) return 0;
  code[strcspn(code, "\r\n")] = '\0';
  return 1;
}

/* The path argument in the ANSI code page, in `buffer`; NULL when the code
 * page cannot hold it. Longer than the library takes, it is still given:
 * the library refuses it. */
static const char* PathArgument(char** argv, char* buffer, int size) {
#ifdef _WIN32
  int count, length;
  BOOL lost = FALSE;
  /* UTF-8 as the ANSI code page takes no best-fit flag and no default. */
  const int utf8 = GetACP() == CP_UTF8;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  (void)argv;
  if (wide == NULL) return NULL;
  length = count == 2 ? WideCharToMultiByte(CP_ACP, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS,
                                            wide[1], -1, buffer, size, NULL, utf8 ? NULL : &lost)
                      : 0;
  LocalFree(wide);
  return length > 0 && !lost ? buffer : NULL;
#else
  (void)buffer;
  (void)size;
  return argv[1];
#endif
}

/* A snapshot is the caller's until FreeFileList; the text of an entry
 * points into it and dies with it. */
static void PrintControlledObjects(void) {
  char* snapshot = AddGetFileList();
  int count, position;
  if (snapshot == NULL) {
    puts("no list: the driver does not answer");
    return;
  }
  count = GetFileListSize(snapshot);
  printf("controlled objects: %d\n", count);
  for (position = 0; position < count; ++position) {
    printf("  %s\n", GetFileInFileList(snapshot, position));
  }
  FreeFileList(snapshot);
}

int main(int argc, char** argv) {
  char code[CODE_SIZE];
  char converted[1024];
  const char* path;
  int added, removed;
  if (argc != 2) {
    fputs("usage: protect PATH < code.txt\n", stderr);
    return 64;
  }
  path = PathArgument(argv, converted, (int)sizeof converted);
  if (path == NULL) {
    fputs("protect: the ANSI code page cannot hold the path\n", stderr);
    return 65;
  }
  if (!ReadCode(code)) {
    Wipe(code, sizeof code);
    fputs("protect: no authorization code of at most 255 bytes on standard input\n", stderr);
    return 64;
  }
  /* Each command that reaches the driver takes a second: its settle delay. */
  added = OnAddDirectory(code, path);
  printf("add %s: %d, %s\n", path, added, AddMeaning(added));
  PrintControlledObjects();
  removed = OnDelete(code, path);
  printf("remove %s: %d, %s\n", path, removed, DeleteMeaning(removed));
  Wipe(code, sizeof code);
  return added == KELVANE_OBJECT_ADD_ADDED && removed == KELVANE_OBJECT_DELETE_REMOVED ? 0 : 1;
}
