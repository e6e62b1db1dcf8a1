// Reads the sealed request vectors: blocks of "name = value" fields, one
// vector per block, each led by a comment that says what it shows. Values
// are hex bytes (spaces between them are skipped), but for the kind.
#ifndef KELVANE_TESTS_UNIT_REQUEST_VECTORS_H
#define KELVANE_TESTS_UNIT_REQUEST_VECTORS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvane::testing {

struct RequestVector {
  std::string comment;  // the first comment line of the block
  std::map<std::string, std::string> fields;

  // The field as written; a test fails when the vector lacks it.
  std::string Field(const std::string& name) const;
  // The field's hex bytes; a test fails when they are not hex.
  std::vector<std::uint8_t> Bytes(const std::string& name) const;
  // The field's hex bytes as a string, for a code or a path.
  std::string Text(const std::string& name) const;
};

// Every vector in the file; a test fails when the file cannot be read.
std::vector<RequestVector> ReadRequestVectors(const std::string& file);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_UNIT_REQUEST_VECTORS_H
