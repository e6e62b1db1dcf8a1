/*
 * Holds a code in one buffer that never grows, so no reallocation leaves a stray copy behind. The
 * size stays within the capacity and a NUL follows the last byte.
 */
#include "tools/frontend/secret.h"

#include <string.h>

#include "base/wipe.h"

namespace kelvane::frontend {

Secret::Secret(size_t capacity) : bytes_(new char[capacity + 1]()), capacity_(capacity) {}

// Wipes the whole buffer, as bytes written through data() may lie beyond `size_`.
Secret::~Secret() { kelvane::SecureWipe(bytes_.get(), capacity_ + 1); }

bool Secret::Append(char byte) {
  if (size_ == capacity_) return false;
  bytes_[size_++] = byte;
  bytes_[size_] = '\0';
  return true;
}

void Secret::Assign(const Secret& other) {
  const size_t length = other.size_ < capacity_ ? other.size_ : capacity_;
  // Wipes the old code first, so a shorter new one leaves no tail of it.
  SetLength(0);
  memcpy(bytes_.get(), other.bytes_.get(), length);
  SetLength(length);
}

void Secret::SetLength(size_t length) {
  if (length > capacity_) length = capacity_;
  // Going from 10 bytes to 4 wipes the 6 bytes from index 4 on.
  if (length < size_) kelvane::SecureWipe(bytes_.get() + length, size_ - length);
  size_ = length;
  bytes_[size_] = '\0';
}

bool Secret::operator==(const Secret& other) const {
  return size_ == other.size_ && memcmp(bytes_.get(), other.bytes_.get(), size_) == 0;
}

}  // namespace kelvane::frontend
