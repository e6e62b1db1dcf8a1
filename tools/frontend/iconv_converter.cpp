#include "tools/frontend/iconv_converter.h"

#include <errno.h>

#include <memory>
#include <string>

#include "base/wipe.h"

namespace kelvane::frontend {
namespace {

// Wipes a scratch buffer that may hold an authorization code.
struct WipedBuffer {
  explicit WipedBuffer(size_t size) : bytes(new char[size]), size(size) {}
  ~WipedBuffer() { kelvane::SecureWipe(bytes.get(), size); }
  std::unique_ptr<char[]> bytes;
  size_t size;
};

// `characters` harmless characters ('a') in `encoding`: UTF-32, UTF-16, or
// a character set where 'a' is the byte it is in ASCII (UTF-8, GB18030).
std::string Filler(const char* encoding, size_t characters) {
  if (encoding == kUtf32) {
    std::string filler;
    for (size_t i = 0; i < characters; ++i) filler.append("a\0\0\0", 4);
    return filler;
  }
  if (encoding != kUtf16) return std::string(characters, 'a');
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

}  // namespace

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

}  // namespace kelvane::frontend
