// The tool's JSON documents, through nlohmann/json, their fields in the
// order they are set.
#ifndef KELVANECTL_JSON_H
#define KELVANECTL_JSON_H

#include <nlohmann/json.hpp>
#include <string>

namespace kelvane::ctl {

using Json = nlohmann::ordered_json;

// One line. Text is UTF-8; a byte that is not becomes a replacement
// character rather than an exception.
inline std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvane::ctl

#endif  // KELVANECTL_JSON_H
