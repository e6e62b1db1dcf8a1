// The public header compiles on its own as C++, and its result numbers are
// the ABI's: callers that wrote the numbers before the names keep working.
#include "kelvane.h"

static_assert(KELVANE_NOCTRL_ADD_NOT_SENT == 0 && KELVANE_NOCTRL_ADD_ADDED == 1 &&
              KELVANE_NOCTRL_ADD_EXISTS == 2 && KELVANE_NOCTRL_ADD_OTHER == 3);
static_assert(KELVANE_NOCTRL_DEL_NOT_SENT == 0 && KELVANE_NOCTRL_DEL_DELETED == 1 &&
              KELVANE_NOCTRL_DEL_OTHER == 2);
static_assert(KELVANE_OBJECT_ADD_NOT_DONE == 0 && KELVANE_OBJECT_ADD_ADDED == 1 &&
              KELVANE_OBJECT_ADD_REFUSED == 2 && KELVANE_OBJECT_ADD_EXISTS == 3);
static_assert(KELVANE_OBJECT_DELETE_NOT_DONE == 0 && KELVANE_OBJECT_DELETE_REMOVED == 1 &&
              KELVANE_OBJECT_DELETE_REFUSED == 2);
static_assert(KELVANE_OBJECT_UPDATE_NOT_DONE == 0 && KELVANE_OBJECT_UPDATE_CHANGED == 1 &&
              KELVANE_OBJECT_UPDATE_WRONG_CODE == 2 && KELVANE_OBJECT_UPDATE_NO_OBJECT == 3);
static_assert(KELVANE_PROCESS_ADD_NOT_DONE == 0 && KELVANE_PROCESS_ADD_ADDED == 1 &&
              KELVANE_PROCESS_ADD_REFUSED == 2 && KELVANE_PROCESS_ADD_EXISTS == 3);
static_assert(KELVANE_PROCESS_DELETE_NOT_SENT == 0 && KELVANE_PROCESS_DELETE_REMOVED == 1 &&
              KELVANE_PROCESS_DELETE_OTHER == 2);
static_assert(KELVANE_MAX_PATH == 255 && KELVANE_LIST_CAPACITY == 512);

int KelvaneHeaderCxxCompiles() { return 0; }
