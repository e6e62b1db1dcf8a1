// Code page 936 through iconv. UTF-8 goes to UTF-32 first and from there
// into the code page, so that text which is no UTF-8 is told apart from a
// character that the code page lacks (iconv reports both as EILSEQ).
#include <errno.h>
#include <iconv.h>
#include <stdint.h>

#include <memory>

#include "tools/kelvanectl/code_page.h"
#include "base/wipe.h"

namespace kelvanectl {
namespace {

constexpr char kCodePage[] = "CP936";
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
  ~Converter() {
    if (*this) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  explicit operator bool() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from `*in` while input and room last. False when it stopped
  // early (errno tells why) or converted a character irreversibly.
  bool Convert(std::string_view* in, char** out, size_t* room) {
    char* from = const_cast<char*>(in->data());
    size_t left = in->size();
    const size_t irreversible = iconv(descriptor_, &from, &left, out, room);
    *in = in->substr(in->size() - left);
    if (irreversible == static_cast<size_t>(-1)) return false;
    if (irreversible == 0) return true;
    errno = EILSEQ;
    return false;
  }

 private:
  iconv_t descriptor_;
};

// Wipes a scratch buffer that may hold an authorization code.
struct WipedBuffer {
  explicit WipedBuffer(size_t size) : bytes(new char[size]), size(size) {}
  ~WipedBuffer() { kelvane::SecureWipe(bytes.get(), static_cast<uint32_t>(size)); }
  std::unique_ptr<char[]> bytes;
  size_t size;
};

}  // namespace

std::string CodePageName() { return "code page 936 (GBK)"; }

Encoding ToCodePage(std::string_view text, char* out, size_t* length) {
  *length = 0;
  Converter toWide("UTF-32LE", "UTF-8");
  Converter toCodePage(kCodePage, "UTF-32LE");
  if (!toWide || !toCodePage) return Encoding::kUnavailable;

  const size_t capacity = text.size();
  WipedBuffer wide(4 * text.size() + 4);
  char* wideEnd = wide.bytes.get();
  size_t wideRoom = wide.size;
  std::string_view unread = text;
  if (!toWide.Convert(&unread, &wideEnd, &wideRoom)) {
    return errno == E2BIG ? Encoding::kUnavailable : Encoding::kNotUtf8;
  }

  std::string_view pending(wide.bytes.get(), wide.size - wideRoom);
  char* end = out;
  size_t room = capacity;
  const bool converted = toCodePage.Convert(&pending, &end, &room);
  *length = static_cast<size_t>(end - out);
  if (converted) return Encoding::kDone;
  return errno == E2BIG ? Encoding::kUnavailable : Encoding::kNotInCodePage;
}

std::optional<std::string> FromCodePage(std::string_view bytes) {
  Converter toUtf8("UTF-8", kCodePage);
  if (!toUtf8) return std::nullopt;

  // A byte of the code page never takes more than three of UTF-8.
  std::string text(3 * bytes.size(), '\0');
  char* end = text.data();
  size_t room = text.size();
  while (!bytes.empty() && !toUtf8.Convert(&bytes, &end, &room)) {
    // An invalid or cut-off sequence: replace its first byte, go on.
    bytes.remove_prefix(1);
    for (char byte : std::string_view(kReplacement)) *end++ = byte;
    room -= sizeof kReplacement - 1;
  }
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

}  // namespace kelvanectl
