// The control device and the reply comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/channel/device.h"
#include "src/channel/reply.h"
#include "src/platform/unique_file_handle.h"
#include "tests/support/fake_test.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::FakeTest;

// Places bytes at the start of an all-zero reply. A text shorter than the 64-byte reply thus gets
// its NUL from the padding, and one of exactly 64 bytes has none; bytes must not be longer than
// that.
ReplyText Reply(const std::string& bytes) {
  ReplyText reply{};
  std::memcpy(reply.bytes, bytes.data(), bytes.size());
  return reply;
}

// The fixture's destructor expects no device left open, so a test that opens one must close it
// before it ends.
class ControlDeviceTest : public FakeTest {};

TEST_F(ControlDeviceTest, OpensWithExactlyTheDocumentedArguments) {
  HANDLE device = OpenControlDevice();
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  const auto opens = fake.CallsOf(Call::kCreateFile);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].path, "\\\\.\\Kelvane");
  EXPECT_EQ(opens[0].access, 0xC0000000u);
  EXPECT_EQ(opens[0].share, 0u);
  EXPECT_FALSE(opens[0].securityAttributes);
  EXPECT_EQ(opens[0].disposition, 3u);
  EXPECT_EQ(opens[0].flags, 0x80u);
  EXPECT_FALSE(opens[0].templateFile);
  platform::CloseHandle(device);
}

TEST_F(ControlDeviceTest, AFailedOpenIsTriedOnce) {
  fake.FailAll(Call::kCreateFile);
  EXPECT_EQ(OpenControlDevice(), INVALID_HANDLE_VALUE);
  DeviceSession device;
  EXPECT_FALSE(device);
  EXPECT_EQ(Count(Call::kCreateFile), 2u);
  device.Close();  // nothing open: nothing closed
  EXPECT_EQ(Count(Call::kCloseHandle), 0u);
}

TEST_F(ControlDeviceTest, ASecondCloseClosesNothing) {
  {
    DeviceSession device;
    ASSERT_TRUE(device);
    device.Close();
    device.Close();
  }  // and the session's end
  EXPECT_EQ(Count(Call::kCloseHandle), 1u) << "a stale handle may name another object by now";
}

TEST_F(ControlDeviceTest, SendCommandZeroesTheReplySendsAndThenSettles) {
  DeviceSession device;
  ASSERT_TRUE(device);
  ReplyText reply;
  std::memset(reply.bytes, 0x55, sizeof reply.bytes);
  const unsigned char request[276] = {1, 2, 3};
  device.SendCommand(0x12340022u, request, sizeof request, &reply);

  const auto& calls = fake.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].call, Call::kDeviceIoControl);
  EXPECT_EQ(calls[1].handle, calls[0].handle);
  EXPECT_EQ(calls[1].code, 0x12340022u);
  EXPECT_EQ(calls[1].input, std::vector<std::uint8_t>(request, request + sizeof request));
  EXPECT_EQ(calls[1].outputLength, 64u);
  EXPECT_FALSE(calls[1].overlapped);
  EXPECT_EQ(calls[2].call, Call::kSleep);
  EXPECT_EQ(calls[2].milliseconds, 1000u);
  EXPECT_EQ(fake.clock(), 1000u);
  EXPECT_EQ(reply.bytes[0], 0) << "the driver wrote nothing: the reply must be all zero";
  EXPECT_EQ(std::memcmp(reply.bytes, ReplyText{}.bytes, sizeof reply.bytes), 0);
  device.Close();
  EXPECT_EQ(Count(Call::kCloseHandle), 1u);
}

TEST_F(ControlDeviceTest, AFailedCommandRequestStillSettles) {
  const DeviceSession device;
  ASSERT_TRUE(device);
  fake.FailAll(Call::kDeviceIoControl);
  ReplyText reply;
  const unsigned char request[256] = {};
  device.SendCommand(0x1234005Au, request, sizeof request, &reply);
  EXPECT_EQ(fake.clock(), 1000u);
}

TEST_F(ControlDeviceTest, NonceAndListExchangesHaveNoDelay) {
  const DeviceSession device;
  ASSERT_TRUE(device);
  const UniqueFileHandle listDevice(OpenControlDevice());
  fake.ScriptNonce(0x85);
  std::uint8_t nonce = 0;
  EXPECT_TRUE(device.ExchangeNonce(0x12340012u, &nonce));
  EXPECT_EQ(nonce, 0x85);
  static std::uint8_t snapshot[kSnapshotLength];
  EXPECT_TRUE(ExchangeList(listDevice.get(), 0x12340052u, snapshot));
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].inputNull);
  EXPECT_EQ(requests[0].outputLength, 1u);
  EXPECT_TRUE(requests[1].inputNull);
  EXPECT_EQ(requests[1].outputLength, 131072u);
  EXPECT_EQ(Count(Call::kSleep), 0u);
  fake.FailAll(Call::kDeviceIoControl);
  EXPECT_FALSE(device.ExchangeNonce(0x12340012u, &nonce));
  EXPECT_FALSE(ExchangeList(listDevice.get(), 0x12340052u, snapshot));
}

struct MatchCase {
  const char* name;
  std::string reply;
  bool matches;
};

class ReplyMatchesTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ReplyMatchesTest, ComparesTheNulTerminatedReply) {
  EXPECT_EQ(ReplyMatches(Reply(GetParam().reply), reply::kAddNoCtrlSucceeded), GetParam().matches);
}

const std::string kKnown = reply::kAddNoCtrlSucceeded;

// The length 8 counts the NUL and the seven letters of garbage; without it the string constructor
// would stop at the NUL and append nothing. A match needs the NUL right after the known text:
// bytes behind it are ignored, while a reply filled up to 64 bytes with A has none and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyMatchesTest,
    ::testing::Values(MatchCase{"Exact", kKnown, true},
                      MatchCase{"KnownTextNulThenOtherBytes", kKnown + std::string("\0garbage", 8),
                                true},
                      MatchCase{"KnownTextWithoutItsNul", kKnown + "x", false},
                      MatchCase{"Prefix", kKnown.substr(0, 10), false},
                      MatchCase{"Empty", "", false},
                      MatchCase{"SixtyFourNonNulBytes", std::string(64, 'A'), false},
                      MatchCase{"KnownTextThenNonNulToTheEnd",
                                kKnown + std::string(64 - kKnown.size(), 'A'), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first 64 bytes agree, but the text goes on for 6 more and the reply has no NUL, so a
// comparison that just stopped at 64 would wrongly match.
TEST(ReplyMatchesBoundary, SixtyFourBytesEqualToALongerTextMatchNothing) {
  const std::string text(70, 'B');
  EXPECT_FALSE(ReplyMatches(Reply(std::string(64, 'B')), text.c_str()));
}

TEST(ReplyStartsWithTest, LooksAtTheFirstCountBytesOnly) {
  const std::string known = reply::kDeleteNoCtrlSucceeded;
  EXPECT_TRUE(ReplyStartsWith(Reply(known), known.c_str(), 16));
  // The reply differs from byte 16 onwards, which a count of 16 leaves out.
  EXPECT_TRUE(ReplyStartsWith(Reply(known.substr(0, 16) + "zz"), known.c_str(), 16));
  // A count of 64 takes in the whole reply, and no NUL is needed.
  EXPECT_TRUE(ReplyStartsWith(Reply(std::string(64, 'C')), std::string(64, 'C').c_str(), 64));
  std::string differs = known;
  // Index 15 is the last of the 16 bytes compared.
  differs[15] = 'x';
  EXPECT_FALSE(ReplyStartsWith(Reply(differs), known.c_str(), 16));
  EXPECT_FALSE(ReplyStartsWith(Reply(""), known.c_str(), 16));
  EXPECT_FALSE(ReplyStartsWith(Reply(known), known.c_str(), 65)) << "past the reply";
}

}  // namespace
}  // namespace kelvane
