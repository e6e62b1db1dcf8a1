/*
 * Compares the fixed-size reply with known texts, whole or by prefix, and maps the first matching
 * table row to a command's result.
 */
#include "src/channel/reply.h"

namespace kelvane {

bool ReplyMatches(const ReplyText& reply, const char* known) {
  for (uint32_t i = 0; i < kReplyLength; ++i) {
    const auto expected = static_cast<uint8_t>(known[i]);
    if (reply.bytes[i] != expected) return false;
    // The difference test comes first, so reaching this NUL means both texts end here and `known`
    // is not read further.
    if (expected == 0) return true;
  }
  return false;  // 64 equal bytes and no NUL among them
}

int MapReply(const ReplyText& reply, const ReplyRow* rows, size_t count, int otherwise) {
  for (size_t i = 0; i < count; ++i) {
    if (ReplyMatches(reply, rows[i].text)) return rows[i].result;
  }
  return otherwise;
}

bool ReplyStartsWith(const ReplyText& reply, const char* known, uint32_t count) {
  if (count > kReplyLength) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (reply.bytes[i] != static_cast<uint8_t>(known[i])) return false;
  }
  return true;
}

}  // namespace kelvane
