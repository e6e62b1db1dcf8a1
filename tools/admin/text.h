// Text between the window, which speaks UTF-16 in wchar_t, and the
// front-end core, which converts it into the code page.
#ifndef KELVANE_ADMIN_TEXT_H
#define KELVANE_ADMIN_TEXT_H

#include <string>
#include <string_view>

#include "tools/frontend/paths.h"
#include "tools/frontend/secret.h"

namespace kelvane::admin {

// Text from the core (UTF-8, or the code page of a list entry as ShownPath
// shows it) for a control.
std::wstring FromUtf8(std::string_view text);
std::wstring FromCodePage(std::string_view bytes);
// A message of the catalogue in the user's language, for a control.
std::wstring Translated(const char* message);

// A path checked and converted into the code page, as the library takes it.
frontend::PathCheck EncodePath(std::wstring_view path, frontend::PathItem* item);

// An authorization code typed into the window, in the code page; null, or
// why it cannot be (a message of the catalogue): the code page cannot hold
// it, or it is too long.
const char* EncodeCode(std::wstring_view code, frontend::Secret* encoded);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_TEXT_H
