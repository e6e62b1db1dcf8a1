// Standard output and error on POSIX systems: UTF-8, or human text in the
// locale's character set where that is another (zh_CN.GB18030), as GNU
// tools write it. JSON is UTF-8 wherever it goes, as JSON is defined.
#include "tools/kelvanectl/output.h"

#include <string>

#include "tools/frontend/locale_text.h"

namespace kelvane::ctl {

void Write(FILE* stream, std::string_view text, Form form) {
  if (form == Form::kHuman && frontend::LocaleConverts()) {
    const std::string shown = frontend::Utf8ToLocale(text);
    fwrite(shown.data(), 1, shown.size(), stream);
    return;
  }
  fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace kelvane::ctl
