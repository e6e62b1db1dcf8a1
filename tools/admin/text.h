// Text between the window, which speaks UTF-16, and the front-end core.
#ifndef KELVANE_ADMIN_TEXT_H
#define KELVANE_ADMIN_TEXT_H

#include <string>
#include <string_view>

#include "tools/kelvanectl/paths.h"
#include "tools/kelvanectl/secret.h"

namespace kelvane_admin {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view text);

// A path checked and converted into the code page, as the library takes it.
kelvanectl::PathCheck EncodePath(std::wstring_view path, kelvanectl::PathItem* item);
// Why a path cannot be sent, in a sentence's end: "is 300 bytes in ...".
std::wstring DescribePathCheck(kelvanectl::PathCheck check, const kelvanectl::PathItem& item);

// An authorization code typed into the window, in the code page; false
// when the code page cannot hold it.
bool EncodeCode(std::wstring_view code, kelvanectl::Secret* encoded);

}  // namespace kelvane_admin

#endif  // KELVANE_ADMIN_TEXT_H
