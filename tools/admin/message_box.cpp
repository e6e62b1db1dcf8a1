#include "tools/admin/message_box.h"

#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

constexpr char kProgramTitle[] = N_("kelvane administration");

// A message of the catalogue in the user's language, in a buffer of the
// caller's: empty when it does not fit.
template <size_t Size>
const wchar_t* Widened(const char* message, wchar_t (&buffer)[Size]) noexcept {
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, frontend::Tr(message), -1, buffer,
                          static_cast<int>(Size)) == 0) {
    buffer[0] = L'\0';
  }
  return buffer;
}

int MessageOverOwner(HWND owner, const wchar_t* text, UINT type) noexcept {
  wchar_t title[128];
  return MessageBoxW(owner, text, Widened(kProgramTitle, title), type);
}

}  // namespace

std::wstring ProgramTitle() { return Translated(kProgramTitle); }

int ShowMessage(HWND owner, const char* message, UINT type) noexcept {
  wchar_t text[512];
  return MessageOverOwner(owner, Widened(message, text), type);
}

int ShowMessage(HWND owner, const std::wstring& text, UINT type) {
  return MessageOverOwner(owner, text.c_str(), type);
}

}  // namespace kelvane::admin
