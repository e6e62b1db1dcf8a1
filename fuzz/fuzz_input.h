// A fuzz input read as a stream of small values. Once it is used up every
// value reads as zero, so a target never has to check for its end.
#ifndef KELVANE_FUZZ_FUZZ_INPUT_H
#define KELVANE_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return used_ == size_; }

  std::uint8_t Byte() { return empty() ? 0 : data_[used_++]; }

  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return word;
  }

  // The next `length` bytes, zero where the input has run out.
  std::vector<std::uint8_t> Bytes(std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    for (std::uint8_t& byte : bytes) byte = Byte();
    return bytes;
  }

  // A text of at most `longest` bytes, its length read first.
  std::string Text(std::size_t longest) {
    const std::size_t length = Byte() % (longest + 1);
    const auto bytes = Bytes(length);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace kelvane::fuzz

#endif  // KELVANE_FUZZ_FUZZ_INPUT_H
