/*
 * Routes one request by list and action to a library export, times the call, and has Interpret
 * read the raw result together with whether the call lasted long enough to count as sent.
 */
#include "tools/kelvanectl/invoke.h"

#include "tools/kelvanectl/progress.h"

namespace kelvanectl {
namespace {

int Call(const Api& api, const Command& command, const char* path, const Codes& codes) {
  const char* current = codes.current.c_str();
  const char* fresh = codes.fresh.c_str();
  switch (command.list) {
    case ListKind::kObject:
      if (command.action == Action::kAdd) return api.OnAddDirectory(fresh, path);
      if (command.action == Action::kRemove) return api.OnDelete(current, path);
      return api.OnUpdate(current, fresh, path);
    case ListKind::kProcess:
      if (command.action == Action::kAdd) return api.OnAddProcess(fresh, path);
      // Here the path comes before the code, the reverse of OnDelete. Both are const char*, so the
      // compiler would not notice a swap.
      return api.OnPaDelete(path, current);
    case ListKind::kExempt:
      if (command.action == Action::kAdd) return api.OnNoCtrlAdd(path);
      return api.OnNoCtrlDel(path);
  }
  return 0;
}

}  // namespace

Sent Invoke(const Api& api, const Command& command, const char* path, const Codes& codes) {
  const Clock::time_point start = Clock::now();
  const int result = Call(api, command, path, codes);
  // A call shorter than kSentThreshold counts as not sent, whatever its result.
  const bool sent = Clock::now() - start >= kSentThreshold;
  return {result, Interpret(command, result, sent)};
}

}  // namespace kelvanectl
