// A device of the posix platform whose driver the test plays: one end of a
// socket pair is the device handle, the other the driver, which queues its
// answers before the request is made.
#ifndef KELVANE_TESTS_E2E_SCRIPTED_DEVICE_H
#define KELVANE_TESTS_E2E_SCRIPTED_DEVICE_H

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "base/unique_descriptor.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "standin/socket_frame.h"
#include "wire/control_codes.h"

namespace kelvane::testing {

class ScriptedDeviceTest : public ::testing::Test {
 protected:
  ScriptedDeviceTest() { Reconnect(); }

  // A new connection in place of the one before.
  void Reconnect() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    device_ = posix::HandleFromDescriptor(ends[0]);
    device_end_.reset(ends[0]);
    peer_.reset(ends[1]);
  }

  // Queues the peer's answer, a response header and payload bytes; false
  // when the connection no longer takes it.
  bool Answer(uint32_t magic, uint32_t success, uint32_t returned, const std::string& payload) {
    std::string bytes(frame::kResponseHeaderLength, '\0');
    auto* header = reinterpret_cast<uint8_t*>(bytes.data());
    StoreLittleEndian32(magic, header);
    StoreLittleEndian32(success, header + 4);
    StoreLittleEndian32(returned, header + 8);
    bytes += payload;
    return send(peer_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  // A nonce request for `outLength` bytes into a buffer of 0xEE bytes.
  bool Exchange(uint32_t outLength, std::string* out, DWORD* returned) {
    out->assign(outLength, '\xEE');
    return posix::ExchangeFrame(device_, ioctl::kNonceAdd, nullptr, 0, out->data(), outLength,
                                returned) != 0;
  }

  // The bytes the peer has received.
  std::string Received() {
    std::string bytes(4096, '\0');
    const ssize_t n = recv(peer_.get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }

  // The peer writes no more but still takes the request, so that the
  // exchange breaks down in the answer, not in sending.
  void HangUp() { shutdown(peer_.get(), SHUT_WR); }

  HANDLE device_;
  UniqueDescriptor device_end_;
  UniqueDescriptor peer_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_E2E_SCRIPTED_DEVICE_H
