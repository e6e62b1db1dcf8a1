// iconv for the front end's conversions: a descriptor that closes itself,
// and a conversion by way of UTF-32 that tells text that is not valid
// apart from a character the target lacks (iconv reports both as EILSEQ)
// and leaves no copy of the text in iconv's own buffers: it may be an
// authorization code.
#ifndef KELVANE_FRONTEND_ICONV_CONVERTER_H
#define KELVANE_FRONTEND_ICONV_CONVERTER_H

#include <errno.h>
#include <iconv.h>
#include <stddef.h>

#include <string_view>

#include "base/unique_resource.h"
#include "tools/frontend/code_page.h"

namespace kelvane::frontend {

inline constexpr char kUtf8[] = "UTF-8";
inline constexpr char kUtf32[] = "UTF-32LE";  // only ever between two conversions
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr char kUtf16[] = "UTF-16LE";
#else
inline constexpr char kUtf16[] = "UTF-16BE";
#endif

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

// Converts the bytes of `text`, in `from`, into `to`, into `room` bytes of
// `out`, by way of UTF-32; `*length` is the number written.
Encoding Convert(const char* from, std::string_view text, const char* to, char* out, size_t room,
                 size_t* length);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_ICONV_CONVERTER_H
