#include "src/lists/block_writer.h"

#include <string.h>

namespace kelvane {

bool BlockWriter::Append(const char* bytes, uint32_t length) {
  while (length > 0 && !failed_) {
    const uint32_t part = length < kBlockLength - used_ ? length : kBlockLength - used_;
    memcpy(block_ + used_, bytes, part);
    used_ += part;
    bytes += part;
    length -= part;
    if (used_ == kBlockLength) WriteBlock();
  }
  return !failed_;
}

// Bytes are gathered only while no write has failed: a failed block leaves
// nothing gathered, and nothing is appended after it.
bool BlockWriter::Finish() {
  if (used_ > 0) WriteBlock();
  return !failed_;
}

void BlockWriter::WriteBlock() {
  DWORD written = 0;
  // A short count is a failure too, even when the call itself reports success.
  failed_ = platform::WriteFile(file_, block_, used_, &written, nullptr) == 0 || written != used_;
  used_ = 0;
}

}  // namespace kelvane
