#include "tools/frontend/shared_once.h"

namespace kelvane::frontend {

// Windows starts no workers: the process's own flag is all of them.
SharedOnce::SharedOnce() : shared_(nullptr) {}
SharedOnce::~SharedOnce() = default;

bool SharedOnce::First() { return own_++ == 0; }

}  // namespace kelvane::frontend
