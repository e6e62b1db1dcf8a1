// Clients that try to lock the others out of kelvaned: connections held
// idle or stalled in a frame, connect/disconnect loops, and a flood of
// connections that leaves the daemon without descriptors. The honest
// client is served through every one, and the daemon does not spin.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_descriptor.h"
#include "standin/socket_frame.h"
#include "tests/attacks/attack_test.h"
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/requests.h"

namespace kelvane {
namespace {

using testing::AttackTest;
using testing::ClosedByPeer;
using testing::CpuSeconds;
using testing::DaemonSettled;
using testing::NonceServed;
using testing::OpenDescriptors;
using testing::RawConnect;
using testing::ResourceLimit;

// Far less than a daemon spinning at a whole core uses over the seconds an
// honest client waits before it gives up.
constexpr double kIdleCpuSeconds = 1.0;

// Closes every socket it holds when it goes.
using Sockets = std::vector<UniqueDescriptor>;

TEST_F(AttackTest, ConnectionsHeldIdleLockNobodyOut) {
  StartDaemon();
  Sockets idle;
  for (int i = 0; i < 80; ++i) {
    const int socket = RawConnect(SocketPath());
    ASSERT_GE(socket, 0) << "connection " << i;
    idle.emplace_back(socket);
  }
  constexpr int kTries = 10;
  int served = 0;
  for (int i = 0; i < kTries; ++i) served += HonestClientServed() ? 1 : 0;
  EXPECT_EQ(served, kTries) << "of " << kTries << " honest clients, with 80 connections held";
  EXPECT_TRUE(ClosedByPeer(idle.front().get())) << "the longest idle made room";
}

struct Stall {
  const char* name;
  std::vector<std::uint8_t> bytes;  // sent, and then nothing more
};
// Names the case in test names and failure messages.
void PrintTo(const Stall& value, std::ostream* out) { *out << value.name; }

std::vector<std::uint8_t> Header(std::uint32_t code, std::uint32_t in, std::uint32_t out,
                                 std::size_t keep) {
  std::vector<std::uint8_t> bytes(frame::kRequestHeaderLength);
  frame::EncodeRequest({code, in, out}, bytes.data());
  bytes.resize(keep);
  return bytes;
}

class StalledClientTest : public AttackTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(StalledClientTest, IsClosedAfterItsTimeout) {
  StartDaemon({"--frame-timeout", "300", "--idle-timeout", "300"});
  const int stalled = RawConnect(SocketPath());
  ASSERT_GE(stalled, 0);
  const UniqueDescriptor closer(stalled);
  const std::vector<std::uint8_t>& bytes = GetParam().bytes;
  ASSERT_EQ(send(stalled, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
  EXPECT_TRUE(ClosedByPeer(stalled));
  EXPECT_TRUE(HonestClientServed());
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, StalledClientTest,
    ::testing::Values(
        Stall{"NothingSent", {}},
        Stall{"HalfAHeader", Header(ioctl::kNonceAdd, 0, 1, frame::kRequestHeaderLength / 2)},
        Stall{"AHeaderWithoutItsInput", Header(ioctl::kAddNoCtrl, sizeof(PathRequest), kReplyLength,
                                               frame::kRequestHeaderLength)},
        Stall{"IdleAfterAnAnswer", Header(ioctl::kNonceAdd, 0, 1, frame::kRequestHeaderLength)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttackTest, ConnectDisconnectLoopsStarveNobody) {
  StartDaemon();
  constexpr int kLoops = 4;
  constexpr int kWarmUp = 50;  // connections each loop makes before the honest client starts
  std::atomic<bool> stop{false};
  std::atomic<long> connections{0};
  std::mutex mutex;
  std::condition_variable warm;
  int warmLoops = 0;
  std::vector<std::thread> loops;
  for (int loop = 0; loop < kLoops; ++loop) {
    loops.emplace_back([&] {
      for (int made = 0; !stop; ++made) {
        const int socket = RawConnect(SocketPath());
        if (socket >= 0) close(socket);
        ++connections;
        if (made == kWarmUp) {
          std::lock_guard<std::mutex> lock(mutex);
          ++warmLoops;
          warm.notify_one();
        }
      }
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    warm.wait(lock, [&] { return warmLoops == kLoops; });
  }
  constexpr int kTries = 20;
  int failed = 0;
  for (int i = 0; i < kTries; ++i) failed += HonestClientServed() ? 0 : 1;
  stop = true;
  for (std::thread& loop : loops) loop.join();
  EXPECT_EQ(failed, 0) << "of " << kTries << " honest clients, beside " << kLoops
                       << " loops that made " << connections << " connections";
}

TEST_F(AttackTest, AFloodOfConnectionsOutOfDescriptorsNeitherSpinsNorLocksOut) {
  StartDaemon();
  ResourceLimit limit(daemon(), RLIMIT_NOFILE, OpenDescriptors(daemon()) + 12);
  const double cpuBefore = CpuSeconds(daemon());
  Sockets flood;
  for (int i = 0; i < 200; ++i) {
    const int socket = RawConnect(SocketPath(), false);
    if (socket >= 0) flood.emplace_back(socket);
  }
  constexpr int kTries = 3;
  int served = 0;
  for (int i = 0; i < kTries; ++i) served += HonestClientServed() ? 1 : 0;
  const double cpu = CpuSeconds(daemon()) - cpuBefore;
  EXPECT_EQ(served, kTries) << "of " << kTries << " honest clients, with " << flood.size()
                            << " connections held";
  RecordProperty("daemon_cpu_seconds", std::to_string(cpu));
  EXPECT_LT(cpu, kIdleCpuSeconds) << "CPU seconds the daemon used";
}

TEST_F(AttackTest, OutOfDescriptorsTheLongestIdleClientMakesRoom) {
  StartDaemon();
  Sockets idle;
  for (int i = 0; i < 3; ++i) idle.emplace_back(RawConnect(SocketPath()));
  // Answered after the daemon took every connection queued before it.
  ASSERT_TRUE(HonestClientServed());
  // One below what it holds: accepting fails until clients are closed.
  ResourceLimit limit(daemon(), RLIMIT_NOFILE, OpenDescriptors(daemon()) - 1);
  EXPECT_TRUE(HonestClientServed());
  EXPECT_TRUE(ClosedByPeer(idle.front().get())) << "the longest idle made room";
}

TEST_F(AttackTest, NoDescriptorAndNoClientToCloseNeitherSpinsNorLosesTheListener) {
  StartDaemon();
  // The start's probe dropped, the daemon polls its listener alone: a limit
  // of one still lets it poll, and lies below every descriptor it holds, so
  // that no accept can succeed.
  ASSERT_TRUE(DaemonSettled(SocketPath()));
  ResourceLimit limit(daemon(), RLIMIT_NOFILE, 1);
  const double cpuBefore = CpuSeconds(daemon());
  // Queued, never accepted: it waits for its answer until it gives up.
  const HANDLE queued = Connect();
  ASSERT_NE(queued, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(NonceServed(queued));
  const double cpu = CpuSeconds(daemon()) - cpuBefore;
  RecordProperty("daemon_cpu_seconds", std::to_string(cpu));
  EXPECT_LT(cpu, kIdleCpuSeconds) << "CPU seconds the daemon used while the client waited";
  limit.Restore();
  EXPECT_TRUE(HonestClientServed()) << "the daemon still listens";
}

TEST_F(AttackTest, ALimitBelowTheDescriptorsPolledClosesTheLongestIdleClient) {
  StartDaemon();
  const UniqueDescriptor idle(RawConnect(SocketPath()));
  // Answered after the daemon took the idle connection queued before it.
  ASSERT_TRUE(HonestClientServed());
  // The listener and the clients: more to poll than one allowed. A byte of a
  // frame wakes the daemon to poll again.
  ResourceLimit limit(daemon(), RLIMIT_NOFILE, 1);
  const std::uint8_t first = 0;
  ASSERT_EQ(send(idle.get(), &first, 1, MSG_NOSIGNAL), 1);
  EXPECT_TRUE(ClosedByPeer(idle.get())) << "the longest idle made room";
  limit.Restore();
  EXPECT_TRUE(HonestClientServed()) << "the daemon still listens: " << DaemonLog();
}

}  // namespace
}  // namespace kelvane
