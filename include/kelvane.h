/*
 * kelvane: user-mode control library of the kelvane file-protection driver.
 *
 * Thirteen flat functions. Every call is synchronous and talks to the
 * driver's control device \\.\Kelvane; calls must not overlap (the library
 * takes no lock). Paths are 8-bit strings in the system's ANSI code page,
 * at most KELVANE_MAX_PATH (255) bytes; authorization codes are 8-bit
 * strings of any length. The commands return int; the enums below name
 * their values, one enum per command.
 *
 * Every command (On...) that sends its request takes at least one second:
 * the driver's verdict is read after a settle delay of 1000 ms. A command
 * returns 0 at once, having sent nothing, when an argument is null or a path
 * is longer than KELVANE_MAX_PATH bytes (then the device is not even
 * opened), when the device does not open, when the driver issues no
 * challenge nonce (a challenge byte of 0 counts as none), or when the
 * library runs out of memory.
 */
#ifndef KELVANE_H
#define KELVANE_H

/* The version of this header and of the library it declares; the build
 * takes its version from here. KELVANE_VERSION orders versions as one
 * number: 10203 is 1.2.3 (minor and patch stay below 100). */
#define KELVANE_VERSION_MAJOR 1
#define KELVANE_VERSION_MINOR 0
#define KELVANE_VERSION_PATCH 0
#define KELVANE_VERSION \
  (KELVANE_VERSION_MAJOR * 10000 + KELVANE_VERSION_MINOR * 100 + KELVANE_VERSION_PATCH)

/* The longest path a command takes, in bytes, without its NUL. */
#define KELVANE_MAX_PATH 255
/* The slots of a list snapshot, and so the most entries a list holds. */
#define KELVANE_LIST_CAPACITY 512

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

/* Non-controlled directories. */
enum KelvaneNoCtrlAddResult {
  KELVANE_NOCTRL_ADD_NOT_SENT = 0, /* nothing sent */
  KELVANE_NOCTRL_ADD_ADDED = 1,    /* added */
  KELVANE_NOCTRL_ADD_EXISTS = 2,   /* in the list already */
  KELVANE_NOCTRL_ADD_OTHER = 3     /* any other answer, an empty one included */
};
enum KelvaneNoCtrlDelResult {
  KELVANE_NOCTRL_DEL_NOT_SENT = 0, /* nothing sent */
  KELVANE_NOCTRL_DEL_DELETED = 1,  /* deleted: the answer begins with the success text */
  KELVANE_NOCTRL_DEL_OTHER = 2     /* any other answer: not in the list, refused, or none */
};
KELVANE_API int KELVANE_CALL OnNoCtrlAdd(const char* path);
KELVANE_API int KELVANE_CALL OnNoCtrlDel(const char* path);

/* Controlled objects. NOT_DONE is nothing sent, or an answer the library
 * does not know (for OnUpdate, also the driver's own failure). */
enum KelvaneObjectAddResult {
  KELVANE_OBJECT_ADD_NOT_DONE = 0,
  KELVANE_OBJECT_ADD_ADDED = 1,
  KELVANE_OBJECT_ADD_REFUSED = 2, /* the driver's failure text: it could not verify
                                     the request, the path is empty, or the list is full */
  KELVANE_OBJECT_ADD_EXISTS = 3   /* under control already, under whichever code */
};
enum KelvaneObjectDeleteResult {
  KELVANE_OBJECT_DELETE_NOT_DONE = 0,
  KELVANE_OBJECT_DELETE_REMOVED = 1,
  KELVANE_OBJECT_DELETE_REFUSED = 2 /* the driver's failure text: wrong code, or the
                                       path is not under control */
};
enum KelvaneObjectUpdateResult {
  KELVANE_OBJECT_UPDATE_NOT_DONE = 0,
  KELVANE_OBJECT_UPDATE_CHANGED = 1,
  KELVANE_OBJECT_UPDATE_WRONG_CODE = 2, /* the old code is wrong */
  KELVANE_OBJECT_UPDATE_NO_OBJECT = 3   /* the path is not under control */
};
KELVANE_API int KELVANE_CALL OnAddDirectory(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnDelete(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnUpdate(const char* oldCode, const char* newCode, const char* path);

/* Trusted processes. Note the order of OnPaDelete: path first. */
enum KelvaneProcessAddResult {
  KELVANE_PROCESS_ADD_NOT_DONE = 0, /* nothing sent, or an answer the library does not know */
  KELVANE_PROCESS_ADD_ADDED = 1,
  KELVANE_PROCESS_ADD_REFUSED = 2, /* the driver's failure text: it could not verify
                                      the request, the path is empty, or the list is full */
  KELVANE_PROCESS_ADD_EXISTS = 3   /* a trusted process already */
};
enum KelvaneProcessDeleteResult {
  KELVANE_PROCESS_DELETE_NOT_SENT = 0, /* nothing sent */
  KELVANE_PROCESS_DELETE_REMOVED = 1,
  KELVANE_PROCESS_DELETE_OTHER = 2 /* any other answer: wrong code, not a trusted process,
                                      refused, or none */
};
KELVANE_API int KELVANE_CALL OnAddProcess(const char* code, const char* path);
KELVANE_API int KELVANE_CALL OnPaDelete(const char* path, const char* code);

/* Lists. Each returns a snapshot of KELVANE_LIST_CAPACITY slots of 256
 * bytes, owned by the caller until FreeFileList, and replaces ctrl.data,
 * pactrl.data or notctrl.data in the system directory whole: one line per
 * entry, its bytes and CR LF. ctrl.data leaves out every entry holding a
 * '~' byte; the snapshot keeps them. Each call writes the new file beside
 * the old one under a temporary name of its own (ctrl.tmp0 ... ctrl.tmpf,
 * likewise for the others) and then moves it over the old one, so a reader
 * sees either file whole, however many processes list at once. A slot the
 * driver filled without a NUL ends at its last byte. Null on any failure
 * (no device, the driver refused the list, no memory, no system directory
 * or one too long for a 260-byte path, the file could not be written or
 * moved); the export file is then left as it was. */
KELVANE_API char* KELVANE_CALL AddGetFileList(void);
KELVANE_API char* KELVANE_CALL AddGetPAFileList(void);
KELVANE_API char* KELVANE_CALL AddGetNoCtrlFileList(void);

/* List access. A snapshot counts 0 to KELVANE_LIST_CAPACITY entries; a null
 * one counts 0 and has none. The text of an entry points into the
 * snapshot; where there is no entry the result is a constant empty text,
 * never null. FreeFileList(NULL) does nothing. */
KELVANE_API int KELVANE_CALL GetFileListSize(const char* snapshot);
KELVANE_API const char* KELVANE_CALL GetFileInFileList(const char* snapshot, int index);
KELVANE_API void KELVANE_CALL FreeFileList(char* snapshot);

#ifdef __cplusplus
}
#endif

#endif /* KELVANE_H */
