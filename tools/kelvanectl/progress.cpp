/*
 * Builds the text of a progress bar and keeps one line on standard error that can be taken off
 * again. Show removes the old line, writes the new one and stores its width from Columns; Clear
 * overwrites that many columns with blanks, which is why the width is counted in columns and not
 * in bytes.
 */
#include "tools/kelvanectl/progress.h"

#include <stdio.h>

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

constexpr size_t kBarWidth = 20;

// The wide characters of East Asian scripts, as terminals draw them.
constexpr char32_t kWide[][2] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
                                 {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                                 {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
                                 {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
                                 {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};

bool IsWide(char32_t character) {
  for (const auto& range : kWide) {
    if (character >= range[0] && character <= range[1]) return true;
  }
  return false;
}

}  // namespace

size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length: 0xE4 gives 3, and the mask 0x7F >> 3 keeps its low four
    // bits. A stray continuation byte counts as a character of its own.
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    // The second bound keeps a sequence cut off at the end from being read past the text.
    for (size_t next = 1; next < length && at + next < text.size(); ++next) {
      character = (character << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3F);
    }
    columns += IsWide(character) ? 2 : 1;
    at += length;
  }
  return columns;
}

std::string FormatBar(size_t done, size_t total, std::chrono::seconds left) {
  // Rounds down, so 3 of 12 fills 5 places and 11 of 12 fills 18. `done` must not exceed `total`,
  // or the number of dashes below wraps around. A total of 0 gives a full bar instead of a
  // division by zero.
  const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
         std::to_string(done) + "/" + std::to_string(total) +
         frontend::Format(frontend::Tr(", about %s left"), FormatDuration(left).c_str());
}

void TransientLine::Show(const std::string& text) {
  if (!shown_) return;
  Clear();
  Write(stderr, text);
  fflush(stderr);
  drawn_ = Columns(text);
}

void TransientLine::Clear() {
  // Makes a second Clear, or the destructor after one, write nothing.
  if (drawn_ == 0) return;
  // Blanks over the line: works on every terminal and console.
  Print(stderr, "\r%*s\r", static_cast<int>(drawn_), "");
  fflush(stderr);
  drawn_ = 0;
}

}  // namespace kelvane::ctl
