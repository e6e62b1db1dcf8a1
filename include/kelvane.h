/*
 * kelvane: user-mode control library of the kelvane file-protection driver.
 *
 * Thirteen flat functions. Every call is synchronous and talks to the
 * driver's control device \\.\Kelvane; calls must not overlap (the library
 * takes no lock). Paths are 8-bit strings in the system's ANSI code page,
 * at most 255 bytes; authorization codes are 8-bit strings of any length.
 *
 * Every command (On...) that sends its request takes at least one second:
 * the driver's verdict is read after a settle delay of 1000 ms. A command
 * returns 0 at once, having sent nothing, when an argument is null or a path
 * is longer than 255 bytes (then the device is not even opened), when the
 * device does not open, when the driver issues no challenge nonce (a
 * challenge byte of 0 counts as none), or when the library runs out of
 * memory.
 */
#ifndef KELVANE_H
#define KELVANE_H

#if defined(_WIN32) && !defined(_WIN64)
#define KELVANE_CALL __stdcall
#else
#define KELVANE_CALL
#endif

#if defined(_WIN32)
#if defined(KELVANE_BUILDING)
#define KELVANE_API
#else
#define KELVANE_API __declspec(dllimport)
#endif
#elif defined(KELVANE_BUILDING)
#define KELVANE_API __attribute__((visibility("default")))
#else
#define KELVANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Non-controlled directories.
 * OnNoCtrlAdd: 1 added, 2 already in the list, 3 any other answer.
 * OnNoCtrlDel: 1 deleted, 2 any other answer. */
KELVANE_API int KELVANE_CALL OnNoCtrlAdd(const char* path);
KELVANE_API int KELVANE_CALL OnNoCtrlDel(const char* path);

/* Controlled objects.
 * OnAddDirectory: 1 added, 2 the driver failed, 3 exists already, 0 other.
 * OnDelete:       1 removed, 2 the driver failed, 0 other.
 * OnUpdate:       1 code changed, 2 wrong old code, 3 no such object,
 *                 0 the driver failed or any other answer. */
KELVANE_API int KELVANE_CALL OnAddDirectory(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnDelete(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnUpdate(const char* oldCode, const char* newCode, const char* path);

/* Trusted processes. Note the order of OnPaDelete: path first.
 * OnAddProcess: 1 added, 2 the driver failed, 3 exists already, 0 other.
 * OnPaDelete:   1 removed, 2 any other answer. */
KELVANE_API int KELVANE_CALL OnAddProcess(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnPaDelete(const char* path, const char* code);

/* Lists. Each returns a snapshot of 512 slots of 256 bytes, owned by the
 * caller until FreeFileList, and replaces ctrl.data, pactrl.data or
 * notctrl.data in the system directory whole: one line per entry, its bytes
 * and CR LF. ctrl.data leaves out every entry holding a '~' byte; the
 * snapshot keeps them. Each call writes the new file beside the old one
 * under a temporary name of its own (ctrl.tmp0 ... ctrl.tmpf, likewise for
 * the others) and then moves it over the old one, so a reader sees either
 * file whole, however many processes list at once. A slot the driver filled without a NUL ends at its
 * last byte. Null on any failure (no device, the driver refused the list, no
 * memory, no system directory or one too long for a 260-byte path, the file
 * could not be written or moved); the export file is then left as it was. */
KELVANE_API char* KELVANE_CALL AddGetFileList(void);
KELVANE_API char* KELVANE_CALL AddGetPAFileList(void);
KELVANE_API char* KELVANE_CALL AddGetNoCtrlFileList(void);

/* List access. A null snapshot counts 0 and has no entries. The text of an
 * entry points into the snapshot; where there is no entry the result is a
 * constant empty text, never null. FreeFileList(NULL) does nothing. */
KELVANE_API int KELVANE_CALL GetFileListSize(const char* snapshot);
KELVANE_API const char* KELVANE_CALL GetFileInFileList(const char* snapshot, int index);
KELVANE_API void KELVANE_CALL FreeFileList(char* snapshot);

#ifdef __cplusplus
}
#endif

#endif /* KELVANE_H */
