// The tool's JSON documents, through nlohmann/json, their fields in the
// order they are set.
#ifndef KELVANECTL_JSON_H
#define KELVANECTL_JSON_H

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tools/frontend/paths.h"

namespace kelvane::ctl {

using Json = nlohmann::ordered_json;

// One line. Text is UTF-8; a byte that is not becomes a replacement
// character rather than an exception.
inline std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Bytes as lowercase hex, and back: false for text that is not.
std::string Hex(std::string_view bytes);
bool FromHex(const std::string& hex, std::string* bytes);

// A path in a document: "path", its text (PathText), and, when its bytes
// are no text in the code page, "path_hex", the bytes themselves in hex.
// Set after the fields of `object`.
Json WithPath(Json object, const frontend::PathItem& path);
// The bytes of `encoded` in hex when they are no text; null otherwise.
Json PathHex(std::string_view encoded);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_JSON_H
