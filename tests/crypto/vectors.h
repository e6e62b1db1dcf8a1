// Known-answer vectors read from the text files in vectors/.
//
// A file holds "name: value" lines, a blank line between vectors; a line
// that starts with '#' is a comment, and one that starts with a space
// continues the value above it. Every vector has a `source` naming where it
// comes from; the other fields are hex unless a file says otherwise.
#ifndef KELVANE_TESTS_CRYPTO_VECTORS_H
#define KELVANE_TESTS_CRYPTO_VECTORS_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace kelvane::testing {

struct Vector {
  std::map<std::string, std::string> fields;

  bool Has(const std::string& name) const { return fields.count(name) != 0; }
  std::string Source() const;
  // The field as text; a missing field fails the test and gives "".
  std::string Text(const std::string& name) const;
  // The field decoded from hex; a missing or malformed field fails the test.
  std::vector<uint8_t> Bytes(const std::string& name) const;
};

// The vectors of vectors/`file`; a file that cannot be read, a line that is
// not a field and a vector without a source fail the test.
std::vector<Vector> ReadVectors(const std::string& file);

std::string Hex(const uint8_t* bytes, size_t length);
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  return Hex(bytes.data(), bytes.size());
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_CRYPTO_VECTORS_H
