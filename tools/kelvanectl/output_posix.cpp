// Standard output and error on POSIX systems: UTF-8, as it is.
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {

void Write(FILE* stream, std::string_view text, Form) {
  fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace kelvane::ctl
