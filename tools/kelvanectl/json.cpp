/*
 * Appends JSON to a string piece by piece, without building a tree. Keys, values and opening
 * brackets first pass through BeforeValue, which places the commas from two pieces of state: a
 * flag set by Key, and a stack with one entry per open bracket.
 */
#include "tools/kelvanectl/json.h"

#include <stdio.h>

namespace kelvanectl {

Json& Json::Key(std::string_view key) {
  BeforeValue();
  Quote(key);
  text_ += ':';
  afterKey_ = true;
  return *this;
}

Json& Json::String(std::string_view text) {
  BeforeValue();
  Quote(text);
  return *this;
}

Json& Json::Number(long long number) {
  BeforeValue();
  text_ += std::to_string(number);
  return *this;
}

Json& Json::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

Json& Json::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}

Json& Json::Open(char bracket) {
  BeforeValue();
  text_ += bracket;
  empty_.push_back(true);
  return *this;
}

Json& Json::Close(char bracket) {
  text_ += bracket;
  // Each Close needs its own earlier Open, since popping an empty stack is undefined.
  empty_.pop_back();
  return *this;
}

// In {"a":1,"b":2} the key a finds its object empty and writes no comma, the 1 only clears the
// flag, and the key b writes the comma.
void Json::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) text_ += ',';
  empty_.back() = false;
}

void Json::Quote(std::string_view text) {
  text_ += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      case '\t':
        text_ += "\\t";
        break;
      default:
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          text_ += escaped;
        } else {
          text_ += c;
        }
    }
  }
  text_ += '"';
}

}  // namespace kelvanectl
