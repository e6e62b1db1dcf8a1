// The dialogs that ask for authorization codes: masked, a new code typed
// twice, refused when empty or when the two differ, every copy wiped.
#ifndef KELVANE_ADMIN_CODE_DIALOG_H
#define KELVANE_ADMIN_CODE_DIALOG_H

#include <windows.h>

#include <string>

#include "tools/frontend/requests.h"

namespace kelvane::admin {

// What the dialog asks for: the current code, a new one, or both.
using frontend::CodesNeeded;

// Shows the dialog for `needed` (not kNone) with `prompt` above its
// fields; fills `codes`, in the code page, and returns true on OK. False
// when cancelled, `codes` then empty.
bool AskCodes(HWND owner, CodesNeeded needed, const std::wstring& prompt, frontend::Codes* codes);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_CODE_DIALOG_H
