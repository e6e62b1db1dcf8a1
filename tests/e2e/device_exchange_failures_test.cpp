// The posix platform's device exchange under failing and interrupted
// system calls, against a scripted driver: a call that fails anywhere on
// the way fails the exchange, leaves the output as it was and shuts the
// connection; an interrupted call, or one that would block, is only a
// delay.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "tests/e2e/scripted_device.h"
#include "tests/support/failing/failing_calls.h"

namespace kelvane {
namespace {

using testing::FailingCalls;

// A request with input as well as output, so that both its parts are sent.
constexpr char kInput[] = "D:\\A";
constexpr uint32_t kOutLength = 4;

class DeviceExchangeTest : public testing::ScriptedDeviceTest {
 protected:
  // Queues the driver's answer, two bytes, on a new connection.
  void Prepare() {
    Reconnect();
    ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 2, "\x5A\x5B"));
    out_.assign(kOutLength, '\xEE');
    returned_ = 9;
  }

  bool Run() {
    return posix::ExchangeFrame(device_, ioctl::kAddNoCtrl, kInput, sizeof kInput, out_.data(),
                                kOutLength, &returned_) != 0;
  }

  void ExpectTheWholeAnswer() {
    EXPECT_EQ(returned_, 2u);
    EXPECT_EQ(out_, std::string("\x5A\x5B\xEE\xEE"));
  }

  std::string out_;
  DWORD returned_ = 0;
};

// Every call in turn, then the allocation of the answer's bytes alone.
TEST_F(DeviceExchangeTest, AFailingCallFailsTheExchangeLeavesTheOutputAndShutsTheConnection) {
  std::set<std::string> everFailed;
  for (const char* only : {static_cast<const char*>(nullptr), "malloc"}) {
    for (const bool persistent : {false, true}) {
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE((persistent ? "from call " : "call ") + std::to_string(nth) + " failing" +
                     (only != nullptr ? std::string(" of ") + only : ""));
        ASSERT_LT(nth, 50) << "an exchange makes a bounded number of system calls";
        Prepare();
        bool exchanged = false;
        std::set<std::string> failed;
        {
          FailingCalls calls(nth, persistent, EIO, only);
          exchanged = Run();
          failed = calls.failed();
        }
        everFailed.insert(failed.begin(), failed.end());
        if (failed.empty()) {
          EXPECT_TRUE(exchanged);
          ExpectTheWholeAnswer();
          break;
        }
        EXPECT_FALSE(exchanged);
        EXPECT_EQ(returned_, 0u);
        EXPECT_EQ(out_, std::string(kOutLength, '\xEE'));
        EXPECT_FALSE(Answer(frame::kResponseMagic, 1, 1, "\x01")) << "the connection is shut";
      }
    }
  }
  // The header and the input each sent, the answer's header and bytes each
  // received, the bytes' buffer allocated.
  EXPECT_EQ(everFailed, (std::set<std::string>{"malloc", "poll", "recv", "send"}));
}

// A call interrupted by a signal, or one that would block although the
// wait said it would not.
struct Interruption {
  const char* name;
  const char* call;
  int error;
};
void PrintTo(const Interruption& value, std::ostream* out) { *out << value.name; }

class InterruptedExchangeTest : public DeviceExchangeTest,
                                public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedExchangeTest, IsTriedAgainAndTakesTheWholeAnswer) {
  const Interruption& interruption = GetParam();
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("the " + std::to_string(nth) + "th " + interruption.call);
    Prepare();
    bool exchanged = false;
    bool met = false;
    {
      FailingCalls calls(nth, false, interruption.error, interruption.call);
      exchanged = Run();
      met = !calls.failed().empty();
    }
    EXPECT_TRUE(exchanged);
    ExpectTheWholeAnswer();
    ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 1, "\x01"));
    EXPECT_TRUE(Run()) << "the connection is kept";
    if (!met) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Interruptions, InterruptedExchangeTest,
                         ::testing::Values(Interruption{"WaitInterrupted", "poll", EINTR},
                                           Interruption{"SendInterrupted", "send", EINTR},
                                           Interruption{"SendWouldBlock", "send", EAGAIN},
                                           Interruption{"ReceiveInterrupted", "recv", EINTR},
                                           Interruption{"ReceiveWouldBlock", "recv", EAGAIN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Signals that keep coming (a timer, children that end) interrupt every
// wait: the exchange still ends at its deadline, rather than waiting on
// with no time left, and fails.
TEST_F(DeviceExchangeTest, AWaitInterruptedOverAndOverEndsAtTheDeadline) {
  Prepare();
  bool exchanged = true;
  {
    FailingCalls calls(1, true, EINTR, "poll");
    exchanged = Run();
  }
  EXPECT_FALSE(exchanged);
  EXPECT_EQ(out_, std::string(kOutLength, '\xEE'));
  EXPECT_FALSE(Answer(frame::kResponseMagic, 1, 1, "\x01")) << "the connection is shut";
}

}  // namespace
}  // namespace kelvane
