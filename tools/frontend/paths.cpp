/*
 * Checks a path typed as UTF-8 and converts it for the library, then words the reason when it
 * cannot be sent. EncodePath gives a PathCheck and leaves the converted bytes in `encoded`; their
 * length goes to DescribePathCheck for the message.
 */
#include "tools/frontend/paths.h"

#include "tools/frontend/code_page.h"
#include "tools/frontend/shown_text.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {

PathCheck EncodePath(std::string_view text, std::string* encoded) {
  if (text.empty()) return PathCheck::kEmpty;
  // ToCodePage writes straight into this buffer, so the converted path must need no more bytes
  // than the UTF-8 text; the resize below trims the rest.
  encoded->assign(text.size(), '\0');
  size_t length = 0;
  const Encoding encoding = ToCodePage(text, encoded->data(), &length);
  encoded->resize(length);
  switch (encoding) {
    case Encoding::kDone:
      // Valid UTF-8 by now: what is left to find is a control character.
      if (HoldsControlOrInvalid(text)) return PathCheck::kControlCharacter;
      break;
    case Encoding::kInvalidText:
      return PathCheck::kNotUtf8;
    case Encoding::kNotInCodePage:
      return PathCheck::kNotInCodePage;
    case Encoding::kNulByte:
      return PathCheck::kNulByte;
    case Encoding::kUnavailable:
      return PathCheck::kUnavailable;
  }
  // Counts bytes in the code page, not characters: 255 fits, 256 is too long. `encoded` keeps the
  // full conversion even then, so its size can be reported.
  return length > kMaxPathBytes ? PathCheck::kTooLong : PathCheck::kFits;
}

// `encodedLength` is used for kTooLong alone.
std::string DescribePathCheck(PathCheck check, size_t encodedLength) {
  switch (check) {
    case PathCheck::kFits:
      return Tr("fits");
    case PathCheck::kEmpty:
      return Tr("is empty");
    case PathCheck::kNulByte:
      return Tr("holds a NUL byte");
    case PathCheck::kControlCharacter:
      return Tr("holds a control character");
    case PathCheck::kNotUtf8:
      return Tr("is not UTF-8 text");
    case PathCheck::kNotInCodePage:
      return Format(Tr("holds characters that %s cannot hold"), CodePageName().shown.c_str());
    case PathCheck::kTooLong:
      return Format(Tr("is %zu bytes in %s, more than %zu"), encodedLength, CodePageName().shown.c_str(),
                    kMaxPathBytes);
    case PathCheck::kUnavailable:
      return Format(Tr("cannot be converted: this system lacks %s"), CodePageName().shown.c_str());
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // about one left out.
  return Tr("cannot be sent");
}

}  // namespace kelvane::frontend
