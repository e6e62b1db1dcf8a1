// The daemon's reading of request frames from a client: any bytes, arriving
// in pieces of any size, its reads or writes interrupted by a signal.
// Input: one byte for the size of the pieces, one for the interruption (0
// none; else the Nth of the daemon's recv calls, or of its send calls when
// bit 7 is set, fails with EINTR, N in the low seven bits), then the
// stream. The connection must hand over exactly the requests a plain
// reading of the frame rules finds in the stream, in order and with their
// input, and drop the client at the first header that breaks the rules or
// when the stream ends. The client writes and reads with write and read,
// so that only the daemon's calls are interrupted.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/unique_descriptor.h"
#include "driver/kelvaned/connection.h"
#include "fuzz/fuzz_check.h"
#include "standin/socket_frame.h"
#include "tests/support/failing/failing_calls.h"

namespace kelvane::fuzz {
namespace {

struct Frame {
  std::uint32_t code, inLength, outLength;
  std::vector<std::uint8_t> input;
};

std::uint32_t WordAt(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The whole frames at the start of the stream, up to the first header that
// breaks the rules or the first frame cut off by the stream's end.
std::vector<Frame> WholeFrames(const std::uint8_t* stream, std::size_t size) {
  std::vector<Frame> frames;
  std::size_t at = 0;
  while (size - at >= frame::kRequestHeaderLength) {
    const std::uint8_t* header = stream + at;
    const Frame found{WordAt(header + 4), WordAt(header + 8), WordAt(header + 12), {}};
    if (WordAt(header) != frame::kRequestMagic || found.inLength > frame::kMaxInput ||
        found.outLength > frame::kMaxOutput) {
      break;
    }
    at += frame::kRequestHeaderLength;
    if (size - at < found.inLength) break;
    frames.push_back(found);
    frames.back().input.assign(stream + at, stream + at + found.inLength);
    at += found.inLength;
  }
  return frames;
}

class SocketPair {
 public:
  SocketPair() {
    int ends[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "a socket pair");
    client_.reset(ends[0]);
    daemon_.reset(ends[1]);
  }

  int client() const { return client_.get(); }

  // Reads `length` bytes of the daemon's answers; false when they do not
  // all come.
  bool ReadAll(std::uint8_t* bytes, std::size_t length) const {
    while (length > 0) {
      const ssize_t n = read(client_.get(), bytes, length);
      if (n <= 0) return false;
      bytes += n;
      length -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // The daemon's end, for the connection to own.
  UniqueDescriptor TakeDaemon() { return std::move(daemon_); }

 private:
  UniqueDescriptor client_;
  UniqueDescriptor daemon_;
};

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  using namespace kelvane::fuzz;
  if (size < 2) return 0;
  const std::size_t piece = data[0] == 0 ? 1 : data[0];
  const std::uint8_t interruption = data[1];
  const std::uint8_t* stream = data + 2;
  const std::size_t length = size - 2;
  const std::vector<Frame> expected = WholeFrames(stream, length);
  std::unique_ptr<testing::FailingCalls> interrupted;
  if (interruption % 0x80 != 0) {
    interrupted = std::make_unique<testing::FailingCalls>(
        interruption % 0x80, false, EINTR, interruption >= 0x80 ? "send" : "recv");
  }

  SocketPair sockets;
  // The clock is the server's business; the reader only keeps the times.
  constexpr std::int64_t kNow = 0;
  daemon::Connection connection(sockets.TakeDaemon(), 1, daemon::Peer{}, kNow);
  std::size_t sent = 0, served = 0;
  for (bool dropped = false; !dropped;) {
    if (sent < length) {
      const std::size_t part = std::min(piece, length - sent);
      Check(write(sockets.client(), stream + sent, part) == static_cast<ssize_t>(part),
            "the client's piece is sent");
      sent += part;
    } else {
      shutdown(sockets.client(), SHUT_WR);
    }
    for (;;) {
      const auto progress = connection.Read(kNow);
      if (progress == daemon::Connection::Progress::kPartial) break;
      if (progress == daemon::Connection::Progress::kDrop) {
        dropped = true;
        break;
      }
      Check(served < expected.size(), "no request is made up");
      const Frame& frame = expected[served++];
      const frame::Request& request = connection.request();
      Check(request.code == frame.code && request.inLength == frame.inLength &&
                request.outLength == frame.outLength,
            "the request is the frame's");
      Check(std::equal(frame.input.begin(), frame.input.end(), connection.input()),
            "the input is the frame's");
      connection.Answer(false, nullptr, 0, kNow);
      Check(connection.Write(kNow), "the answer is written");
      std::uint8_t answer[frame::kResponseHeaderLength];
      Check(sockets.ReadAll(answer, sizeof answer), "the answer arrives");
    }
  }
  Check(served == expected.size(), "every whole frame is served before the client is dropped");
  return 0;
}
