// A promise a fuzz target checks. A broken one ends the run the way a crash
// does, so that libFuzzer keeps the input and the corpus replay fails on it.
#ifndef KELVANE_FUZZ_FUZZ_CHECK_H
#define KELVANE_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

#include "tests/support/fake/fake_platform.h"

namespace kelvane::fuzz {

using fake::FakePlatform;

inline void Check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// What every call promises on return: no device left open and no block
// left allocated (a snapshot is released before this is asked).
inline void CheckNothingLeft(const FakePlatform& fake) {
  Check(fake.OpenDevices() == 0, "every device opened is closed");
  Check(fake.LiveAllocations() == 0, "every block allocated is released");
}

}  // namespace kelvane::fuzz

#endif  // KELVANE_FUZZ_FUZZ_CHECK_H
