/*
 * Parses a text file into blocks of named values and turns the values into bytes for tests.
 * ReadRequestVectors only splits and trims; hex is checked and decoded later, when Bytes asks
 * Field for a value, and Text builds on Bytes. Bad input is reported as a gtest failure and the
 * work goes on, so a caller may be handed an empty value and must not take it for data.
 */
#include "tests/unit/request_vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace kelvane::testing {
namespace {

// Strips spaces only, no tabs; text made of spaces alone becomes empty.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string RequestVector::Field(const std::string& name) const {
  const auto field = fields.find(name);
  if (field != fields.end()) return field->second;
  ADD_FAILURE() << "vector \"" << comment << "\" has no field " << name;
  return "";
}

std::vector<std::uint8_t> RequestVector::Bytes(const std::string& name) const {
  std::string digits;
  for (char c : Field(name)) {
    if (c != ' ') digits += c;
  }
  std::vector<std::uint8_t> bytes;
  // This must come before the stoi loop, which would throw on "zz" and read "1z" as 1. An empty
  // value passes and gives no bytes, so a missing field is reported once, by Field.
  const bool hex = digits.size() % 2 == 0 && std::all_of(digits.begin(), digits.end(), [](char c) {
                     return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                   });
  if (!hex) {
    ADD_FAILURE() << "vector \"" << comment << "\": " << name << " is not hex bytes";
    return bytes;
  }
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string RequestVector::Text(const std::string& name) const {
  const auto bytes = Bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<RequestVector> ReadRequestVectors(const std::string& file) {
  std::ifstream in(file);
  std::vector<RequestVector> vectors;
  if (!in) {
    ADD_FAILURE() << "cannot read " << file;
    return vectors;
  }
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      inBlock = false;
      continue;
    }
    // A block begins at its first line, not at the blank one, so several blank lines in a row add
    // no empty vectors.
    if (!inBlock) vectors.emplace_back();
    inBlock = true;
    RequestVector& vector = vectors.back();
    const auto equals = line.find('=');
    // Tested ahead of the missing "=", so a comment line needs none and may also contain one.
    if (line[0] == '#') {
      if (vector.comment.empty()) vector.comment = Trim(line.substr(1));
    } else if (equals == std::string::npos) {
      ADD_FAILURE() << file << ": not a \"name = value\" field: " << line;
    } else {
      vector.fields[Trim(line.substr(0, equals))] = Trim(line.substr(equals + 1));
    }
  }
  // The file's leading block describes it and holds no fields.
  if (!vectors.empty() && vectors.front().fields.empty()) vectors.erase(vectors.begin());
  return vectors;
}

}  // namespace kelvane::testing
