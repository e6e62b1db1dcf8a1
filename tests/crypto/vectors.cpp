/*
 * Loads known-answer vectors for the crypto tests and turns their fields into bytes. ReadVectors
 * fills one field map per block of lines, and Text and Bytes later read those maps, so a bad value
 * shows up only when a test asks for it. Problems are reported through ADD_FAILURE, which marks
 * the test failed but lets it run on, so callers still get an empty or partial result.
 */
#include "tests/crypto/vectors.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvane::testing {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // The last kept index is inclusive, hence the + 1: for "  ab " first is 2, the last is 3 and the
  // length is 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string Vector::Source() const {
  const auto source = fields.find("source");
  return source == fields.end() ? "(no source)" : source->second;
}

std::string Vector::Text(const std::string& name) const {
  const auto field = fields.find(name);
  if (field == fields.end()) {
    ADD_FAILURE() << "vector '" << Source() << "' has no field '" << name << "'";
    return "";
  }
  return field->second;
}

std::vector<uint8_t> Vector::Bytes(const std::string& name) const {
  std::vector<uint8_t> bytes;
  int high = -1;
  for (const char c : Text(name)) {
    // ReadVectors joins continued lines with a space, so spaces may stand anywhere, even between
    // the two digits of a byte.
    if (c == ' ') continue;
    const int digit = HexDigit(c);
    if (digit < 0) {
      ADD_FAILURE() << "field '" << name << "' of '" << Source() << "' is not hex";
      return {};
    }
    if (high < 0) {
      high = digit;
    } else {
      // The first digit is the high half: "4f" gives 4 << 4 | 15, which is 79.
      bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0)
    ADD_FAILURE() << "field '" << name << "' of '" << Source() << "' has an odd digit count";
  return bytes;
}

std::vector<Vector> ReadVectors(const std::string& file) {
  const std::string path = std::string(KELVANE_VECTORS_DIR) + "/" + file;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::vector<Vector> vectors;
  bool inVector = false;
  std::string last;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line[0] == '#') continue;
    if (Trim(line).empty()) {
      inVector = false;
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      if (!inVector)
        ADD_FAILURE() << path << ":" << number << ": continues nothing";
      else
        vectors.back().fields[last] += " " + Trim(line);
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      ADD_FAILURE() << path << ":" << number << ": not a 'name: value' line";
      continue;
    }
    // A vector begins at its first field, not at the blank line, so several blank lines in a row
    // make no empty vectors.
    if (!inVector) vectors.emplace_back();
    inVector = true;
    last = line.substr(0, colon);
    // Only the first colon separates, so a value may hold more of them; a name repeated within a
    // vector replaces the earlier value.
    vectors.back().fields[last] = Trim(line.substr(colon + 1));
  }
  for (const Vector& vector : vectors) {
    if (!vector.Has("source")) ADD_FAILURE() << path << ": a vector names no source";
  }
  if (vectors.empty()) ADD_FAILURE() << path << " holds no vector";
  return vectors;
}

std::string Hex(const uint8_t* bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace kelvane::testing
