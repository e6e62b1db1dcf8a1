/*
 * kelvane from C: puts one path under control, lists the controlled objects
 * and releases the path again, all under one authorization code read from
 * standard input (the first line; never from the command line). Its bytes
 * are taken as they come: give it in the ANSI code page, as every front end
 * must, so that it matches the same code set elsewhere.
 *
 *   protect PATH < code.txt
 *
 * Build it against the header and the library:
 *   Linux:              cc protect.c -I include -L lib -lkelvane
 *   Windows, mingw-w64: i686-w64-mingw32-gcc protect.c -I include -L lib -lkelvane
 *   Windows, MSVC:      cl protect.c /I include kelvane.lib
 */
#include <stdio.h>
#include <string.h>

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
  int added, removed;
  if (argc != 2) {
    fputs("usage: protect PATH < code.txt\n", stderr);
    return 64;
  }
  if (!ReadCode(code)) {
    Wipe(code, sizeof code);
    fputs("protect: no authorization code of at most 255 bytes on standard input\n", stderr);
    return 64;
  }
  /* Each command that reaches the driver takes a second: its settle delay. */
  added = OnAddDirectory(code, argv[1]);
  printf("add %s: %d, %s\n", argv[1], added, AddMeaning(added));
  PrintControlledObjects();
  removed = OnDelete(code, argv[1]);
  printf("remove %s: %d, %s\n", argv[1], removed, DeleteMeaning(removed));
  Wipe(code, sizeof code);
  return added == KELVANE_OBJECT_ADD_ADDED && removed == KELVANE_OBJECT_DELETE_REMOVED ? 0 : 1;
}
