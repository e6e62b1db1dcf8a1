/*
 * Runs the call on the caller's own thread and reports it as ended.
 */
#include "tools/frontend/bounded_call.h"

namespace kelvane::frontend {

bool RunBounded(const Api&, std::function<void()> call) {
  call();
  return true;
}

}  // namespace kelvane::frontend
