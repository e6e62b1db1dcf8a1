#include "tools/frontend/requests.h"

#include "tools/frontend/translation.h"

namespace kelvane::frontend {

CodesNeeded CodesOf(Request request) {
  if (request.list == ListKind::kNoCtrl) return CodesNeeded::kNone;
  switch (request.action) {
    case Action::kAdd:
      return CodesNeeded::kNew;
    case Action::kRemove:
      return CodesNeeded::kCurrent;
    case Action::kRekey:
      break;
  }
  return CodesNeeded::kCurrentAndNew;
}

int Call(const Api& api, Request request, const char* path, const Codes& codes) {
  const char* current = codes.current.c_str();
  const char* fresh = codes.fresh.c_str();
  switch (request.list) {
    case ListKind::kObjects:
      if (request.action == Action::kAdd) return api.OnAddDirectory(fresh, path);
      if (request.action == Action::kRemove) return api.OnDelete(current, path);
      return api.OnUpdate(current, fresh, path);
    case ListKind::kProcesses:
      if (request.action == Action::kAdd) return api.OnAddProcess(fresh, path);
      return api.OnPaDelete(path, current);
    case ListKind::kNoCtrl:
      if (request.action == Action::kAdd) return api.OnNoCtrlAdd(path);
      return api.OnNoCtrlDel(path);
  }
  return 0;
}

const char* ActionWord(Action action) {
  switch (action) {
    case Action::kAdd:
      return "add";
    case Action::kRemove:
      return "remove";
    case Action::kRekey:
      break;
  }
  return "rekey";
}

const ListNames& NamesOf(ListKind list) {
  static const ListNames kNames[] = {
      // TRANSLATORS: object, process and exempt name a list where apply's
      // text lines begin with it; the command line and JSON keep the English.
      {N_("object"), N_("Controlled objects"), N_("under control")},
      {N_("process"), N_("Trusted processes"), N_("as a trusted process")},
      {N_("exempt"), N_("Non-controlled directories"), N_("as a non-controlled directory")},
  };
  return kNames[static_cast<int>(list)];
}

}  // namespace kelvane::frontend
