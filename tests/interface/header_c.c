/* The public header compiles on its own as C, and its numbers are usable
 * in constant expressions, as C89 callers write them. */
#include "kelvane.h"

/* A negative array size fails the compile when a check does not hold. */
typedef char kelvane_version_combined[KELVANE_VERSION == KELVANE_VERSION_MAJOR * 10000 +
                                                             KELVANE_VERSION_MINOR * 100 +
                                                             KELVANE_VERSION_PATCH
                                          ? 1
                                          : -1];
typedef char kelvane_path_fits_a_slot[KELVANE_MAX_PATH + 1 == 256 ? 1 : -1];

int kelvane_header_c_compiles(void) {
  char path[KELVANE_MAX_PATH + 1];
  const char* snapshots[KELVANE_LIST_CAPACITY];
  path[0] = '\0';
  snapshots[0] = path;
  return snapshots[0][0] + KELVANE_OBJECT_UPDATE_NOT_DONE;
}
