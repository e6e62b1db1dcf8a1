// An authorization code in memory: a fixed buffer, never copied, wiped
// before it is released.
#ifndef KELVANE_FRONTEND_SECRET_H
#define KELVANE_FRONTEND_SECRET_H

#include <stddef.h>

#include <memory>

namespace kelvane::frontend {

// Longest authorization code the tool reads, in bytes.
inline constexpr size_t kMaxCodeLength = 1024;

class Secret {
 public:
  // Room for `capacity` bytes and a NUL.
  explicit Secret(size_t capacity = kMaxCodeLength);
  ~Secret();
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  // False, and nothing added, when the buffer is full.
  bool Append(char byte);
  // Becomes a copy of `other`, cut to this capacity.
  void Assign(const Secret& other);
  // Sets the length after bytes were written through data(), or shortens
  // the code; bytes cut off are wiped. At most the capacity.
  void SetLength(size_t length);

  const char* c_str() const { return bytes_.get(); }
  char* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  bool operator==(const Secret& other) const;

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_;
  size_t size_ = 0;
};

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_SECRET_H
