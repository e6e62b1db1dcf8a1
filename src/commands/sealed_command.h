// The course that every sealed command shares: check the arguments, fetch
// the nonce of the request's class, build the request, send it over the
// same device session, close the device.
//
// Each returns false when nothing was sent: an argument is null or the path
// has more than 255 bytes (then nothing is opened or fetched), no nonce was
// issued, or memory for the request ran out (then the device is closed
// before the return). True when the request went out and `reply` holds the
// driver's answer; the device is closed by then.
#ifndef KELVANE_COMMANDS_SEALED_COMMAND_H
#define KELVANE_COMMANDS_SEALED_COMMAND_H

#include <stddef.h>
#include <stdint.h>

#include "src/channel/reply.h"

namespace kelvane {

// An AdmissionRequest, with the nonce of class add.
bool SendAdmission(uint32_t controlCode, const char* code, const char* path, ReplyText* reply);
// A RemovalRequest, with the nonce of class obj.
bool SendRemoval(uint32_t controlCode, const char* code, const char* path, ReplyText* reply);
// A RekeyRequest, with the nonce of class pw.
bool SendRekey(uint32_t controlCode, const char* oldCode, const char* newCode, const char* path,
               ReplyText* reply);

// What every command returns when it sent nothing: the 0 that each
// command's results in kelvane.h name NOT_SENT or NOT_DONE.
constexpr int kNothingSent = 0;

// The result of a command's reply by its reply table; kNothingSent when
// nothing was sent.
template <size_t N>
int AdmissionResult(uint32_t controlCode, const char* code, const char* path,
                    const ReplyRow (&replies)[N], int otherwise) {
  ReplyText reply;
  return SendAdmission(controlCode, code, path, &reply) ? MapReply(reply, replies, otherwise)
                                                        : kNothingSent;
}

template <size_t N>
int RemovalResult(uint32_t controlCode, const char* code, const char* path,
                  const ReplyRow (&replies)[N], int otherwise) {
  ReplyText reply;
  return SendRemoval(controlCode, code, path, &reply) ? MapReply(reply, replies, otherwise)
                                                      : kNothingSent;
}

}  // namespace kelvane

#endif  // KELVANE_COMMANDS_SEALED_COMMAND_H
