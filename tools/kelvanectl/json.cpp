#include "tools/kelvanectl/json.h"

namespace kelvane::ctl {

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

bool FromHex(const std::string& hex, std::string* bytes) {
  auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = value(hex[i]), low = value(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high << 4 | low));
  }
  return true;
}

Json PathHex(std::string_view encoded) {
  return frontend::IsCodePageText(encoded) ? Json(nullptr) : Json(Hex(encoded));
}

Json WithPath(Json object, const frontend::PathItem& path) {
  object["path"] = path.shown;
  if (!frontend::IsCodePageText(path.encoded)) object["path_hex"] = Hex(path.encoded);
  return object;
}

}  // namespace kelvane::ctl
