/* The wire contract as C: every header, and the code table expanded the
 * way a C driver reads it. */
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/nonces.h"
#include "wire/reply_texts.h"
#include "wire/requests.h"

#define LENGTH_ROW(name, function, exchange, subject, in, out) \
  {KELVANE_CTL_CODE(function), in, out},
static const struct {
  uint32_t code, inLength, outLength;
} kCodes[] = {KELVANE_CONTROL_CODES(LENGTH_ROW)};

#define TEXT_ROW(name, bytes) bytes,
static const char* const kTexts[] = {KELVANE_REPLY_TEXTS(TEXT_ROW)};

KELVANE_STATIC_CHECK(sizeof kCodes / sizeof kCodes[0] == 15, "15 codes");
KELVANE_STATIC_CHECK(sizeof kTexts / sizeof kTexts[0] == 19, "19 reply texts");

const void* KelvaneWireTables(int which) {
  return which ? (const void*)kTexts : (const void*)kCodes;
}
