// Reading one line into a Secret, one byte at a time, so that no stream
// buffer keeps a copy and nothing behind the line is consumed.
#ifndef KELVANECTL_READ_LINE_H
#define KELVANECTL_READ_LINE_H

#include "tools/frontend/secret.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {

// `next(&byte)` gives 1 for a byte, 0 at the end of the input, -1 on an
// error. The line end, "\n" or "\r\n", is dropped.
template <typename NextByte>
terminal::LineRead ReadLine(NextByte next, frontend::Secret* line) {
  line->SetLength(0);
  bool any = false;
  for (;;) {
    char byte = 0;
    const int got = next(&byte);
    if (got < 0) return terminal::LineRead::kError;
    if (got == 0) {
      if (!any) return terminal::LineRead::kEnd;
      break;
    }
    any = true;
    if (byte == '\n') break;
    if (!line->Append(byte)) return terminal::LineRead::kTooLong;
  }
  if (line->size() > 0 && line->c_str()[line->size() - 1] == '\r') {
    line->SetLength(line->size() - 1);
  }
  return terminal::LineRead::kLine;
}

}  // namespace kelvane::ctl

#endif  // KELVANECTL_READ_LINE_H
