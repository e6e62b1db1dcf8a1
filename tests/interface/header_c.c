/* The public header compiles on its own as C. */
#include "kelvane.h"

int kelvane_header_c_compiles(void) { return 0; }
