#include "tools/admin/message_box.h"

#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

constexpr char kProgramTitle[] = N_("kelvane administration");
// Paths named in a message box before the rest are counted.
constexpr size_t kPathsNamed = 12;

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

std::wstring PathLines(const std::vector<std::wstring>& paths) {
  std::wstring lines;
  for (size_t index = 0; index < paths.size() && index < kPathsNamed; ++index) {
    lines += L"\n" + paths[index];
  }
  if (paths.size() > kPathsNamed) {
    const size_t more = paths.size() - kPathsNamed;
    // TRANSLATORS: after the paths a message names, how many more there are.
    lines += L"\n" + FromUtf8(frontend::Format(
                         frontend::TrPlural("... and %zu more", "... and %zu more", more), more));
  }
  return lines;
}

}  // namespace kelvane::admin
