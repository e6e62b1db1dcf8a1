#include <sys/mman.h>

#include "tools/frontend/shared_once.h"

namespace kelvane::frontend {

// A shared anonymous page outlives fork in every process that maps it.
SharedOnce::SharedOnce() {
  void* page =
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  shared_ = page == MAP_FAILED ? nullptr : static_cast<int*>(page);
}

SharedOnce::~SharedOnce() {
  if (shared_ != nullptr) munmap(shared_, sizeof(int));
}

bool SharedOnce::First() {
  int* flag = shared_ != nullptr ? shared_ : &own_;
  return __atomic_exchange_n(flag, 1, __ATOMIC_SEQ_CST) == 0;
}

}  // namespace kelvane::frontend
