// A man in the middle of the device socket: the daemon's socket moved
// aside, a listener in its place relays each connection to the daemon, one
// at a time, and keeps what the clients sent, as another process of the
// owner's that watched the library's traffic could.
#ifndef KELVANE_TESTS_ATTACKS_RECORDING_PROXY_H
#define KELVANE_TESTS_ATTACKS_RECORDING_PROXY_H

#include <stdint.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvane::testing {

class RecordingProxy {
 public:
  explicit RecordingProxy(const std::filesystem::path& socket);
  ~RecordingProxy();  // stops, and gives the daemon its socket back
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  // Every byte the clients sent so far, in order.
  std::vector<uint8_t> Sent();

 private:
  void Run();
  void Relay(int client);

  std::filesystem::path socket_;
  std::filesystem::path daemon_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};  // a pipe: written to when the proxy stops
  std::mutex mutex_;
  std::vector<uint8_t> sent_;
  std::thread thread_;
};

// The input of the first request frame of control code `code` in a stream
// of frames; empty when there is none.
std::vector<uint8_t> FrameInput(const std::vector<uint8_t>& stream, uint32_t code);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_ATTACKS_RECORDING_PROXY_H
