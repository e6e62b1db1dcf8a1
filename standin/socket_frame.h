// One DeviceIoControl on the stand-in driver's socket: the contract between
// the posix platform, which sends it, and the daemon kelvaned, which
// answers it.
//
// Request: magic, control code, input length, output length (each a 32-bit
// little-endian word), then the input bytes. Response: magic, success flag
// (0 or 1), count of bytes returned (at most the output length, 0 on
// failure), then that many output bytes. A frame that breaks these rules,
// or asks for more than the limits below, ends the connection.
#ifndef KELVANE_STANDIN_SOCKET_FRAME_H
#define KELVANE_STANDIN_SOCKET_FRAME_H

#include <stdint.h>

#include "base/byte_order.h"
#include "wire/lists.h"

namespace kelvane::frame {

inline constexpr uint32_t kRequestMagic = 0x5145564Bu;   // "KVEQ"
inline constexpr uint32_t kResponseMagic = 0x5053564Bu;  // "KVSP"
inline constexpr uint32_t kRequestHeaderLength = 16;
inline constexpr uint32_t kResponseHeaderLength = 12;
// Above every request of the protocol, so that a request of a wrong length
// still reaches the driver, which refuses it.
inline constexpr uint32_t kMaxInput = 4096;
inline constexpr uint32_t kMaxOutput = kSnapshotLength;

struct Request {
  uint32_t code;
  uint32_t inLength;
  uint32_t outLength;
};

struct Response {
  bool success;
  uint32_t returned;
};

inline bool FitsLimits(const Request& request) {
  return request.inLength <= kMaxInput && request.outLength <= kMaxOutput;
}

inline void EncodeRequest(const Request& request, uint8_t out[kRequestHeaderLength]) {
  StoreLittleEndian32(kRequestMagic, out);
  StoreLittleEndian32(request.code, out + 4);
  StoreLittleEndian32(request.inLength, out + 8);
  StoreLittleEndian32(request.outLength, out + 12);
}

// False for a header that breaks the rules.
inline bool DecodeRequest(const uint8_t in[kRequestHeaderLength], Request* request) {
  *request = {LoadLittleEndian32(in + 4), LoadLittleEndian32(in + 8), LoadLittleEndian32(in + 12)};
  return LoadLittleEndian32(in) == kRequestMagic && FitsLimits(*request);
}

inline void EncodeResponse(const Response& response, uint8_t out[kResponseHeaderLength]) {
  StoreLittleEndian32(kResponseMagic, out);
  StoreLittleEndian32(response.success ? 1 : 0, out + 4);
  StoreLittleEndian32(response.returned, out + 8);
}

// False for a header that breaks the rules, given the output length asked for.
inline bool DecodeResponse(const uint8_t in[kResponseHeaderLength], uint32_t outLength,
                           Response* response) {
  const uint32_t success = LoadLittleEndian32(in + 4);
  *response = {success == 1, LoadLittleEndian32(in + 8)};
  return LoadLittleEndian32(in) == kResponseMagic && success <= 1 &&
         response->returned <= outLength && (response->success || response->returned == 0);
}

}  // namespace kelvane::frame

#endif  // KELVANE_STANDIN_SOCKET_FRAME_H
