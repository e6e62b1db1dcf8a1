// One DeviceIoControl on a stand-in device socket, as the posix platform
// sends it and the stand-in driver daemon answers it.
//
// Request: magic, control code, input length, output length (each a 32-bit
// little-endian word), then the input bytes. Response: magic, success flag
// (0 or 1), count of bytes returned (at most the output length, 0 on
// failure), then that many output bytes. A frame that breaks these rules,
// or asks for more than the limits below, ends the connection.
#ifndef KELVANE_PLATFORM_POSIX_DEVICE_FRAME_H
#define KELVANE_PLATFORM_POSIX_DEVICE_FRAME_H

#include <stdint.h>

#include "src/channel/protocol.h"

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

inline void StoreWord(uint32_t value, uint8_t* out) {
  for (uint32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t LoadWord(const uint8_t* in) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

inline bool FitsLimits(const Request& request) {
  return request.inLength <= kMaxInput && request.outLength <= kMaxOutput;
}

inline void EncodeRequest(const Request& request, uint8_t out[kRequestHeaderLength]) {
  StoreWord(kRequestMagic, out);
  StoreWord(request.code, out + 4);
  StoreWord(request.inLength, out + 8);
  StoreWord(request.outLength, out + 12);
}

// False for a header that breaks the rules.
inline bool DecodeRequest(const uint8_t in[kRequestHeaderLength], Request* request) {
  *request = {LoadWord(in + 4), LoadWord(in + 8), LoadWord(in + 12)};
  return LoadWord(in) == kRequestMagic && FitsLimits(*request);
}

inline void EncodeResponse(const Response& response, uint8_t out[kResponseHeaderLength]) {
  StoreWord(kResponseMagic, out);
  StoreWord(response.success ? 1 : 0, out + 4);
  StoreWord(response.returned, out + 8);
}

// False for a header that breaks the rules, given the output length asked for.
inline bool DecodeResponse(const uint8_t in[kResponseHeaderLength], uint32_t outLength,
                           Response* response) {
  const uint32_t success = LoadWord(in + 4);
  *response = {success == 1, LoadWord(in + 8)};
  return LoadWord(in) == kResponseMagic && success <= 1 && response->returned <= outLength &&
         (response->success || response->returned == 0);
}

}  // namespace kelvane::frame

#endif  // KELVANE_PLATFORM_POSIX_DEVICE_FRAME_H
