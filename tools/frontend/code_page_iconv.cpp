// Code page 936 through iconv. Text goes to UTF-32 first and from there
// into the code page, so that text which is not valid is told apart from a
// character that the code page lacks (iconv reports both as EILSEQ).
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <memory>

#include "tools/frontend/code_page.h"
#include "base/unique_resource.h"
#include "base/wipe.h"

namespace kelvane::frontend {
namespace {

constexpr char kCodePage[] = "CP936";
constexpr char kUtf8[] = "UTF-8";
constexpr char kUtf32[] = "UTF-32LE";  // only ever between two conversions
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr char kUtf16[] = "UTF-16LE";
constexpr std::string_view kReplacement16("\xFD\xFF", 2);  // U+FFFD
#else
constexpr char kUtf16[] = "UTF-16BE";
constexpr std::string_view kReplacement16("\xFF\xFD", 2);
#endif
constexpr std::string_view kReplacement8("\xEF\xBF\xBD", 3);

// An iconv conversion: (iconv_t)-1 when iconv_open failed.
struct ConversionKind {
  using Value = iconv_t;
  static Value Invalid() noexcept { return reinterpret_cast<iconv_t>(-1); }
  static bool Close(Value conversion) noexcept { return iconv_close(conversion) == 0; }
};

class Converter {
 public:
  Converter(const char* to, const char* from) : conversion_(iconv_open(to, from)) {}

  explicit operator bool() const { return conversion_.valid(); }

  // Converts from `*in` while input and room last. False when it stopped
  // early (errno tells why) or converted a character irreversibly.
  bool Convert(std::string_view* in, char** out, size_t* room) {
    char* from = const_cast<char*>(in->data());
    size_t left = in->size();
    const size_t irreversible = iconv(conversion_.get(), &from, &left, out, room);
    *in = in->substr(in->size() - left);
    if (irreversible == static_cast<size_t>(-1)) return false;
    if (irreversible == 0) return true;
    errno = EILSEQ;
    return false;
  }

 private:
  UniqueResource<ConversionKind> conversion_;
};

// Wipes a scratch buffer that may hold an authorization code.
struct WipedBuffer {
  explicit WipedBuffer(size_t size) : bytes(new char[size]), size(size) {}
  ~WipedBuffer() { kelvane::SecureWipe(bytes.get(), size); }
  std::unique_ptr<char[]> bytes;
  size_t size;
};

// `characters` harmless characters ('a') in `encoding`, one of the Unicode
// forms the conversions start from.
std::string Filler(const char* encoding, size_t characters) {
  if (encoding == kUtf8) return std::string(characters, 'a');
  if (encoding == kUtf32) {
    std::string filler;
    for (size_t i = 0; i < characters; ++i) filler.append("a\0\0\0", 4);
    return filler;
  }
  const std::u16string wide(characters, u'a');
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t));
}

// iconv converts in steps by way of buffers of its own, which it neither
// wipes nor frees before iconv_close: a code converted through them stays
// there, as UCS-4. Converting as many harmless characters through the same
// descriptor again overwrites them, from their start, where the code stood.
void Overwrite(Converter* converter, const char* from, size_t characters) {
  const std::string filler = Filler(from, characters);
  std::string_view in(filler);
  std::string scratch(4 * characters + 4, '\0');
  char* end = scratch.data();
  size_t room = scratch.size();
  converter->Convert(&in, &end, &room);
}

// Converts the bytes of `text`, in `from`, into `to`, into `room` bytes of
// `out`, by way of UTF-32.
Encoding Convert(const char* from, std::string_view text, const char* to, char* out, size_t room,
                 size_t* length) {
  *length = 0;
  Converter toWide(kUtf32, from);
  Converter toTarget(to, kUtf32);
  if (!toWide || !toTarget) return Encoding::kUnavailable;

  // A character takes four bytes of UTF-32, and at least one of the input.
  const size_t characters = text.size();
  WipedBuffer wide(4 * characters + 4);
  char* wideEnd = wide.bytes.get();
  size_t wideRoom = wide.size;
  const bool widened = toWide.Convert(&text, &wideEnd, &wideRoom) && text.empty();
  const int wideError = errno;
  Overwrite(&toWide, from, characters);
  if (!widened) return wideError == E2BIG ? Encoding::kUnavailable : Encoding::kInvalidText;
  std::string_view pending(wide.bytes.get(), wide.size - wideRoom);
  char* end = out;
  const bool converted = toTarget.Convert(&pending, &end, &room);
  const int error = errno;
  Overwrite(&toTarget, kUtf32, characters);
  *length = static_cast<size_t>(end - out);
  if (converted) return Encoding::kDone;
  return error == E2BIG ? Encoding::kUnavailable : Encoding::kNotInCodePage;
}

std::string_view BytesOf(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string Utf16Of(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

// Code page bytes into `to`; an invalid or cut-off sequence has its first
// byte replaced by `replacement`, and the conversion goes on. Each byte of
// the code page takes at most `room` bytes in `to`.
std::optional<std::string> Decode(std::string_view bytes, const char* to,
                                  std::string_view replacement, size_t room) {
  Converter decoder(to, kCodePage);
  if (!decoder) return std::nullopt;
  std::string text(room * bytes.size(), '\0');
  char* end = text.data();
  size_t left = text.size();
  while (!bytes.empty() && !decoder.Convert(&bytes, &end, &left)) {
    bytes.remove_prefix(1);
    memcpy(end, replacement.data(), replacement.size());
    end += replacement.size();
    left -= replacement.size();
  }
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

// Between the two Unicode forms, where the result may be no secret.
std::optional<std::string> Recode(const char* from, std::string_view text, const char* to,
                                  size_t room) {
  std::string out(room, '\0');
  size_t length = 0;
  if (Convert(from, text, to, out.data(), out.size(), &length) != Encoding::kDone) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace

Message CodePageName() { return Say("GBK"); }

Encoding ToCodePage(std::string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  return Convert(kUtf8, text, kCodePage, out, CodePageRoom(text), length);
}

Encoding ToCodePage(std::u16string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  return Convert(kUtf16, BytesOf(text), kCodePage, out, CodePageRoom(text), length);
}

std::optional<std::string> FromCodePage(std::string_view bytes) {
  return Decode(bytes, kUtf8, kReplacement8, kReplacement8.size());
}

std::optional<std::u16string> FromCodePageToUtf16(std::string_view bytes) {
  std::optional<std::string> text = Decode(bytes, kUtf16, kReplacement16, kReplacement16.size());
  if (!text) return std::nullopt;
  return Utf16Of(*text);
}

bool IsGbkText(std::string_view bytes) {
  Converter decoder(kUtf8, kCodePage);
  std::string text(kReplacement8.size() * bytes.size(), '\0');
  char* end = text.data();
  size_t room = text.size();
  return decoder && decoder.Convert(&bytes, &end, &room) && bytes.empty();
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  // A byte of UTF-8 never takes more than one UTF-16 unit.
  std::optional<std::string> bytes = Recode(kUtf8, text, kUtf16, 2 * text.size());
  if (!bytes) return std::nullopt;
  return Utf16Of(*bytes);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
  return Recode(kUtf16, BytesOf(text), kUtf8, 3 * text.size());
}

}  // namespace kelvane::frontend
