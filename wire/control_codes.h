/*
 * The control device and its 15 control codes, as the library and every
 * driver read them. C and C++.
 *
 * KELVANE_CONTROL_CODES is the one table of the codes: for each its name,
 * its function number, the exchange it makes (a nonce, a command, or a
 * list), the nonce class or the list it is about, and the exact lengths of
 * its input and output buffers. Expand it with a macro of six arguments.
 */
#ifndef KELVANE_WIRE_CONTROL_CODES_H
#define KELVANE_WIRE_CONTROL_CODES_H

#include <stdint.h>

#include "wire/lists.h"
#include "wire/nonces.h"
#include "wire/requests.h"
#include "wire/static_check.h"

/* The driver's name: that of its kernel service and of its device, which
 * user mode opens as \\.\Kelvane. */
#define KELVANE_DRIVER_NAME "Kelvane"
#define KELVANE_DEVICE_NAME "\\\\.\\" KELVANE_DRIVER_NAME
#define KELVANE_DEVICE_TYPE 0x1234u

/* The driver acts on a command after it has answered it: a caller waits
 * this long before it reads the reply. */
#define KELVANE_SETTLE_DELAY_MS 1000u

/* The Windows CTL_CODE layout: device type in bits 16-31, required access
 * in bits 14-15, function in bits 2-13, transfer method in bits 0-1. Every
 * code of the device is FILE_ANY_ACCESS and METHOD_OUT_DIRECT. */
#define KELVANE_FILE_ANY_ACCESS 0u
#define KELVANE_METHOD_OUT_DIRECT 2u
#define KELVANE_CTL_CODE(function)                                                     \
  (((uint32_t)KELVANE_DEVICE_TYPE << 16) | ((uint32_t)KELVANE_FILE_ANY_ACCESS << 14) | \
   ((uint32_t)(function) << 2) | (uint32_t)KELVANE_METHOD_OUT_DIRECT)

/* The exchanges. */
#define KELVANE_EXCHANGE_NONCE 0u   /* no input, one nonce byte out, no delay */
#define KELVANE_EXCHANGE_COMMAND 1u /* a request in, a reply text out */
#define KELVANE_EXCHANGE_LIST 2u    /* no input, the whole snapshot out */

/* clang-format off */
/* X(name, function, exchange, nonce class or list, input length, output length) */
#define KELVANE_CONTROL_CODES(X)                                                          \
  X(NonceAdd, 4, NONCE, KELVANE_NONCE_CLASS_ADD, 0, KELVANE_NONCE_LENGTH)                 \
  X(NonceObj, 5, NONCE, KELVANE_NONCE_CLASS_OBJ, 0, KELVANE_NONCE_LENGTH)                 \
  X(NoncePw, 6, NONCE, KELVANE_NONCE_CLASS_PW, 0, KELVANE_NONCE_LENGTH)                   \
  X(AddObject, 7, COMMAND, KELVANE_LIST_OBJECTS, KELVANE_ADMISSION_REQUEST_LENGTH,        \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(DeleteObject, 8, COMMAND, KELVANE_LIST_OBJECTS, KELVANE_REMOVAL_REQUEST_LENGTH,       \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(RekeyObject, 9, COMMAND, KELVANE_LIST_OBJECTS, KELVANE_REKEY_REQUEST_LENGTH,          \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(NonceUpdate, 16, NONCE, KELVANE_NONCE_CLASS_UPDATE, 0, KELVANE_NONCE_LENGTH)          \
  X(NonceDelete, 18, NONCE, KELVANE_NONCE_CLASS_DELETE, 0, KELVANE_NONCE_LENGTH)          \
  X(ListObjects, 20, LIST, KELVANE_LIST_OBJECTS, 0, KELVANE_SNAPSHOT_LENGTH)              \
  X(AddNoCtrl, 22, COMMAND, KELVANE_LIST_NO_CTRL, KELVANE_PATH_REQUEST_LENGTH,            \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(DeleteNoCtrl, 23, COMMAND, KELVANE_LIST_NO_CTRL, KELVANE_PATH_REQUEST_LENGTH,         \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(AddProcess, 32, COMMAND, KELVANE_LIST_PROCESSES, KELVANE_ADMISSION_REQUEST_LENGTH,    \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(DeleteProcess, 33, COMMAND, KELVANE_LIST_PROCESSES, KELVANE_REMOVAL_REQUEST_LENGTH,   \
    KELVANE_REPLY_LENGTH)                                                                 \
  X(ListProcesses, 34, LIST, KELVANE_LIST_PROCESSES, 0, KELVANE_SNAPSHOT_LENGTH)          \
  X(ListNoCtrl, 35, LIST, KELVANE_LIST_NO_CTRL, 0, KELVANE_SNAPSHOT_LENGTH)
/* clang-format on */

KELVANE_STATIC_CHECK(KELVANE_CTL_CODE(4) == 0x12340012u, "CTL_CODE layout");
KELVANE_STATIC_CHECK(KELVANE_CTL_CODE(35) == 0x1234008Eu, "CTL_CODE layout");

#ifdef __cplusplus
namespace kelvane {

inline constexpr char kDriverName[] = KELVANE_DRIVER_NAME;
inline constexpr char kControlDeviceName[] = KELVANE_DEVICE_NAME;
inline constexpr uint32_t kDeviceType = KELVANE_DEVICE_TYPE;
inline constexpr uint32_t kSettleDelayMs = KELVANE_SETTLE_DELAY_MS;

enum class Exchange : uint32_t {
  kNonce = KELVANE_EXCHANGE_NONCE,
  kCommand = KELVANE_EXCHANGE_COMMAND,
  kList = KELVANE_EXCHANGE_LIST,
};

struct ControlCode {
  uint32_t code;
  Exchange exchange;
  uint32_t subject;  // the NonceClass of a nonce code, the ListKind of the others
  uint32_t inLength;
  uint32_t outLength;

  constexpr NonceClass nonceClass() const { return static_cast<NonceClass>(subject); }
  constexpr ListKind list() const { return static_cast<ListKind>(subject); }
};

namespace ioctl {
#define KELVANE_CODE_CONSTANT(name, function, exchange, subject, in, out) \
  inline constexpr uint32_t k##name = KELVANE_CTL_CODE(function);
KELVANE_CONTROL_CODES(KELVANE_CODE_CONSTANT)
#undef KELVANE_CODE_CONSTANT
}  // namespace ioctl

#define KELVANE_CODE_ROW(name, function, exchange, subject, in, out)                            \
  {KELVANE_CTL_CODE(function), static_cast<Exchange>(KELVANE_EXCHANGE_##exchange), subject, in, \
   out},
inline constexpr ControlCode kControlCodes[] = {KELVANE_CONTROL_CODES(KELVANE_CODE_ROW)};
#undef KELVANE_CODE_ROW

// The row of `code`, or null when the device has no such code.
constexpr const ControlCode* FindControlCode(uint32_t code) {
  for (const ControlCode& row : kControlCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// `code` is a code of the device that makes `exchange`.
constexpr bool MakesExchange(uint32_t code, Exchange exchange) {
  const ControlCode* row = FindControlCode(code);
  return row != nullptr && row->exchange == exchange;
}

// The code that makes `exchange` about `subject`; 0 when there is none.
constexpr uint32_t CodeFor(Exchange exchange, uint32_t subject) {
  for (const ControlCode& row : kControlCodes) {
    if (row.exchange == exchange && row.subject == subject) return row.code;
  }
  return 0;
}

// The nonce request of a class, and the list request of a list.
constexpr uint32_t NonceCode(NonceClass nonceClass) {
  return CodeFor(Exchange::kNonce, static_cast<uint32_t>(nonceClass));
}
constexpr uint32_t ListCode(ListKind list) {
  return CodeFor(Exchange::kList, static_cast<uint32_t>(list));
}

static_assert(sizeof kControlCodes / sizeof kControlCodes[0] == 15, "15 control codes");
static_assert(NonceCode(NonceClass::kDelete) == ioctl::kNonceDelete, "one nonce code a class");
static_assert(ListCode(ListKind::kNoCtrl) == ioctl::kListNoCtrl, "one list code a list");

}  // namespace kelvane
#endif

#endif /* KELVANE_WIRE_CONTROL_CODES_H */
