#include "tools/kelvanectl/progress.h"

#include <stdio.h>

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

constexpr size_t kBarWidth = 20;

}  // namespace

std::string FormatBar(size_t done, size_t total, std::chrono::seconds left) {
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
  drawn_ = text.size();
}

void TransientLine::Clear() {
  if (drawn_ == 0) return;
  // Blanks over the line: works on every terminal and console.
  Print(stderr, "\r%*s\r", static_cast<int>(drawn_), "");
  fflush(stderr);
  drawn_ = 0;
}

}  // namespace kelvane::ctl
