// Gathers small writes into blocks, so that a file of many short lines
// costs a few WriteFile calls rather than one per line.
#ifndef KELVANE_LISTS_BLOCK_WRITER_H
#define KELVANE_LISTS_BLOCK_WRITER_H

#include <stdint.h>

#include "src/platform/platform.h"

namespace kelvane {

class BlockWriter {
 public:
  explicit BlockWriter(HANDLE file) : file_(file) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // False when a block could not be written whole; nothing is written
  // after that.
  bool Append(const char* bytes, uint32_t length);
  // Writes what is still gathered.
  bool Finish();

 private:
  static constexpr uint32_t kBlockLength = 8192;

  void WriteBlock();

  HANDLE file_;
  bool failed_ = false;
  uint32_t used_ = 0;
  char block_[kBlockLength];
};

}  // namespace kelvane

#endif  // KELVANE_LISTS_BLOCK_WRITER_H
