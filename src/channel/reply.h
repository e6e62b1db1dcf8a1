// The driver's answer to a command, and how it is compared with the texts
// the library knows. No comparison reads past the 64 bytes of the reply.
#ifndef KELVANE_CHANNEL_REPLY_H
#define KELVANE_CHANNEL_REPLY_H

#include <stddef.h>
#include <stdint.h>

#include "wire/requests.h"

namespace kelvane {

struct ReplyText {
  uint8_t bytes[kReplyLength];
};

// The whole NUL-terminated reply equals `known`, its NUL included.
bool ReplyMatches(const ReplyText& reply, const char* known);
// The first `count` bytes of the reply equal those of `known`.
bool ReplyStartsWith(const ReplyText& reply, const char* known, uint32_t count);

// One row of a command's reply table.
struct ReplyRow {
  const char* text;
  int result;
};

// The result of the first row whose text the reply matches, else `otherwise`.
int MapReply(const ReplyText& reply, const ReplyRow* rows, size_t count, int otherwise);

template <size_t N>
int MapReply(const ReplyText& reply, const ReplyRow (&rows)[N], int otherwise) {
  return MapReply(reply, rows, N, otherwise);
}

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_REPLY_H
