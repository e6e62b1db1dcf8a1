#include "tools/frontend/locale_text.h"

#include <errno.h>
#include <langinfo.h>
#include <string.h>

#include "tools/frontend/iconv_converter.h"

namespace kelvane::frontend {
namespace {

const char* LocaleSet() { return nl_langinfo(CODESET); }

// The bytes of the UTF-8 character that `text` begins with, 1 for a byte
// that begins none.
size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return length <= text.size() ? length : 1;
}

}  // namespace

bool LocaleConverts() {
  const char* const set = LocaleSet();
  return strcmp(set, "UTF-8") != 0 && strcmp(set, "ANSI_X3.4-1968") != 0;
}

std::optional<std::string> LocaleToUtf8(std::string_view text) {
  // A character never takes more than twice its bytes of UTF-8 (GB18030's
  // two-byte characters take three), nor four more.
  std::string utf8(2 * text.size() + 4, '\0');
  size_t length = 0;
  if (Convert(LocaleSet(), text, kUtf8, utf8.data(), utf8.size(), &length) != Encoding::kDone) {
    return std::nullopt;
  }
  utf8.resize(length);
  return utf8;
}

bool LocaleToUtf8(Secret* code) {
  Secret utf8(2 * code->capacity() + 4);
  size_t length = 0;
  if (Convert(LocaleSet(), std::string_view(code->c_str(), code->size()), kUtf8, utf8.data(),
              utf8.capacity(), &length) != Encoding::kDone ||
      length > code->capacity()) {
    return false;
  }
  utf8.SetLength(length);
  code->Assign(utf8);
  return true;
}

std::string Utf8ToLocale(std::string_view text) {
  Converter converter(LocaleSet(), kUtf8);
  if (!converter) return std::string(text);
  std::string out;
  char buffer[256];
  while (!text.empty()) {
    char* end = buffer;
    size_t room = sizeof buffer;
    const bool whole = converter.Convert(&text, &end, &room);
    const int error = errno;
    out.append(buffer, static_cast<size_t>(end - buffer));
    if (whole || text.empty() || error == E2BIG) continue;
    // A character the set lacks, or no UTF-8 at all: one '?' for it.
    text.remove_prefix(CharacterLength(text));
    out += '?';
  }
  return out;
}

}  // namespace kelvane::frontend
