// The public header compiles on its own as C++.
#include "kelvane.h"

int KelvaneHeaderCxxCompiles() { return 0; }
