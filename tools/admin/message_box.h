// The program's name and its message boxes, in the user's language.
#ifndef KELVANE_ADMIN_MESSAGE_BOX_H
#define KELVANE_ADMIN_MESSAGE_BOX_H

#include <windows.h>

#include <string>
#include <vector>

namespace kelvane::admin {

// The caption of the window and of every message box.
std::wstring ProgramTitle();

// A message box over `owner` (or none), captioned with the program's name;
// the button pressed. A message of the catalogue is shown without
// allocating, so that it can also follow a failed allocation.
int ShowMessage(HWND owner, const char* message, UINT type) noexcept;
int ShowMessage(HWND owner, const std::wstring& text, UINT type);

// The paths a message names, each on a line of its own after it: the
// first few of many, and how many more there are.
std::wstring PathLines(const std::vector<std::wstring>& paths);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_MESSAGE_BOX_H
