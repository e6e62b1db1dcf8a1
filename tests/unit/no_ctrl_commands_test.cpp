// OnNoCtrlAdd and OnNoCtrlDel from the caller's call to the result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kelvane.h"
#include "tests/support/fake_test.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::FakeTest;

using PathCommand = int(KELVANE_CALL*)(const char*);

// One row of the reply table: the export to call, the bytes the driver answers with, and the
// number the caller must get back. The results are plain numbers, not the KELVANE_NOCTRL names, so
// a changed constant shows up as a failing row.
struct ReplyCase {
  const char* name;
  PathCommand command;
  std::string reply;  // empty: the driver writes nothing
  int result;
};

// The first 16 bytes of the delete success text. Delete decides on these bytes alone: the rows
// below accept whatever follows them and reject a reply that stops after 15.
std::string DeletePrefix() { return std::string(reply::kDeleteNoCtrlSucceeded).substr(0, 16); }

class NoCtrlReplyTest : public FakeTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(NoCtrlReplyTest, MapsTheReplyAndClosesTheDeviceOnce) {
  if (!GetParam().reply.empty()) fake.ScriptReply(GetParam().reply);
  EXPECT_EQ(GetParam().command("C:\\Temp"), GetParam().result);
  EXPECT_EQ(Count(Call::kCreateFile), 1u);
  EXPECT_EQ(Count(Call::kDeviceIoControl), 1u);
  EXPECT_EQ(Count(Call::kCloseHandle), 1u);
  // The fake clock moves by the one settle delay of 1000 ms, whatever the reply was.
  EXPECT_EQ(fake.clock(), 1000u);
}

// The two commands compare in different ways. Add needs the whole text up to its NUL: a NUL and
// "zz" after the text still give 1, but "zz" directly after it gives 3. The explicit length 3
// keeps that leading NUL in the string. Delete looks at the prefix only, so 16 + 48 = 64 bytes, a
// full reply buffer without a NUL, still give 1.
INSTANTIATE_TEST_SUITE_P(
    Replies, NoCtrlReplyTest,
    ::testing::Values(
        ReplyCase{"AddSucceeded", OnNoCtrlAdd, reply::kAddNoCtrlSucceeded, 1},
        ReplyCase{"AddExists", OnNoCtrlAdd, reply::kNoCtrlExists, 2},
        ReplyCase{"AddEmptyReply", OnNoCtrlAdd, "", 3},
        ReplyCase{"AddGivenTheDeleteText", OnNoCtrlAdd, reply::kDeleteNoCtrlSucceeded, 3},
        ReplyCase{"AddTextNulThenBytes", OnNoCtrlAdd,
                  reply::kAddNoCtrlSucceeded + std::string("\0zz", 3), 1},
        ReplyCase{"AddTextWithoutNul", OnNoCtrlAdd, reply::kAddNoCtrlSucceeded + std::string("zz"),
                  3},
        ReplyCase{"AddSixtyFourNonNulBytes", OnNoCtrlAdd, std::string(64, '\xB7'), 3},
        ReplyCase{"DeleteSucceeded", OnNoCtrlDel, reply::kDeleteNoCtrlSucceeded, 1},
        ReplyCase{"DeletePrefixThenAnything", OnNoCtrlDel, DeletePrefix() + "anything", 1},
        ReplyCase{"DeletePrefixThenSixtyFourBytes", OnNoCtrlDel,
                  DeletePrefix() + std::string(48, 'Q'), 1},
        ReplyCase{"DeleteFifteenBytesOfThePrefix", OnNoCtrlDel, DeletePrefix().substr(0, 15), 2},
        ReplyCase{"DeleteGivenTheAddText", OnNoCtrlDel, reply::kAddNoCtrlSucceeded, 2},
        ReplyCase{"DeleteEmptyReply", OnNoCtrlDel, "", 2},
        ReplyCase{"DeleteSixtyFourNonNulBytes", OnNoCtrlDel, std::string(64, '\xC9'), 2}),
    [](const auto& info) { return std::string(info.param.name); });

class NoCtrlCommandTest : public FakeTest {
 protected:
  // The input of the latest device request. When none was sent it is empty, so the comparison in
  // the test fails instead of reading from an empty list.
  std::vector<std::uint8_t> SentRequest() const {
    const auto requests = fake.CallsOf(Call::kDeviceIoControl);
    return requests.empty() ? std::vector<std::uint8_t>{} : requests.back().input;
  }
};

TEST_F(NoCtrlCommandTest, SendsTheFullFieldWithTheRightCodes) {
  OnNoCtrlAdd("C:\\a");
  OnNoCtrlDel("C:\\a");
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].code, 0x1234005Au);
  EXPECT_EQ(requests[1].code, 0x1234005Eu);
  for (const auto& request : requests) {
    EXPECT_EQ(request.inputLength, 256u);
    EXPECT_EQ(request.outputLength, 64u);
  }
  EXPECT_NE(requests[0].handle, nullptr);
  EXPECT_EQ(Count(Call::kCloseHandle), 2u) << "each command opens and closes its own handle";
}

TEST_F(NoCtrlCommandTest, ADeleteReplyDifferingInItsSixteenthByteFails) {
  std::string reply = DeletePrefix();
  // Flips the lowest bit of the last byte that counts. Together with the row that cuts the prefix
  // to 15 bytes, this shows that all sixteen must match.
  reply[15] = static_cast<char>(reply[15] ^ 1);
  fake.ScriptReply(reply);
  EXPECT_EQ(OnNoCtrlDel("D:\\x"), KELVANE_NOCTRL_DEL_OTHER);
}

// An empty path is valid, unlike a null one: it is sent, and every byte of the field must be zero.
TEST_F(NoCtrlCommandTest, AnEmptyPathSends256ZeroBytes) {
  OnNoCtrlAdd("");
  EXPECT_EQ(SentRequest(), std::vector<std::uint8_t>(256, 0));
}

// 255 characters is the longest path accepted: bytes 0 to 254 hold it and byte 255 its NUL. With
// 256 there is no room for the NUL, and the call is refused.
TEST_F(NoCtrlCommandTest, A255BytePathEndsWithTheFieldsLastByte) {
  const std::string path(255, 'p');
  OnNoCtrlAdd(path.c_str());
  const auto request = SentRequest();
  ASSERT_EQ(request.size(), 256u);
  EXPECT_EQ(std::string(request.begin(), request.begin() + 255), path);
  EXPECT_EQ(request[255], 0);
}

TEST_F(NoCtrlCommandTest, GbkBytesGoUnchanged) {
  const std::string path = "D:\\\xCE\xC4\xBC\xFE\\";  // D:\文件\ (trailing backslash kept)
  OnNoCtrlDel(path.c_str());
  // Starting from 256 zeroes makes the comparison cover the padding after the 8 path bytes too.
  std::vector<std::uint8_t> expected(256, 0);
  std::memcpy(expected.data(), path.data(), path.size());
  EXPECT_EQ(SentRequest(), expected);
}

TEST_F(NoCtrlCommandTest, TheReplyIsReadOnlyAfterTheSettleDelay) {
  fake.ScriptReply("not yet");
  // The success text arrives only during the sleep, so a command that looked at its buffer earlier
  // would see "not yet" and return the other result.
  fake.OnSleep([this](DWORD) {
    std::memcpy(fake.LastOutput(), reply::kAddNoCtrlSucceeded, sizeof reply::kAddNoCtrlSucceeded);
  });
  EXPECT_EQ(OnNoCtrlAdd("C:\\late"), KELVANE_NOCTRL_ADD_ADDED);
}

TEST_F(NoCtrlCommandTest, WithTheDriverAbsentBothReturnZeroAtOnce) {
  fake.FailAll(Call::kCreateFile);
  EXPECT_EQ(OnNoCtrlAdd("C:\\a"), KELVANE_NOCTRL_ADD_NOT_SENT);
  EXPECT_EQ(OnNoCtrlDel("C:\\a"), KELVANE_NOCTRL_DEL_NOT_SENT);
  EXPECT_EQ(Count(Call::kDeviceIoControl), 0u);
  EXPECT_EQ(Count(Call::kCloseHandle), 0u);
  EXPECT_EQ(Count(Call::kHeapAlloc), 0u);
  EXPECT_EQ(fake.clock(), 0u);
}

// The scripted success text must not count once the request has failed. The wait still takes
// place, so two calls move the clock by 2000.
TEST_F(NoCtrlCommandTest, AFailedRequestStillWaitsAndIsAnOtherReply) {
  fake.FailAll(Call::kDeviceIoControl);
  fake.ScriptReply(reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(OnNoCtrlAdd("C:\\a"), KELVANE_NOCTRL_ADD_OTHER);
  EXPECT_EQ(OnNoCtrlDel("C:\\a"), KELVANE_NOCTRL_DEL_OTHER);
  EXPECT_EQ(fake.clock(), 2000u);
  EXPECT_EQ(Count(Call::kCloseHandle), 2u);
}

TEST_F(NoCtrlCommandTest, BadPathsAreRefusedBeforeTheDeviceOpens) {
  const std::string tooLong(256, 'x');
  // The cast gives both entries the type const char*; with a bare nullptr the list would have no
  // single element type to deduce.
  for (const char* path : {static_cast<const char*>(nullptr), tooLong.c_str()}) {
    EXPECT_EQ(OnNoCtrlAdd(path), KELVANE_NOCTRL_ADD_NOT_SENT);
    EXPECT_EQ(OnNoCtrlDel(path), KELVANE_NOCTRL_DEL_NOT_SENT);
  }
  EXPECT_TRUE(fake.calls().empty());
}

// The device is opened before the buffer is allocated, so this failure has a handle to close, but
// no request to wait for.
TEST_F(NoCtrlCommandTest, NoMemoryClosesTheDeviceAndSendsNothing) {
  fake.FailAll(Call::kHeapAlloc);
  EXPECT_EQ(OnNoCtrlAdd("C:\\a"), KELVANE_NOCTRL_ADD_NOT_SENT);
  EXPECT_EQ(Count(Call::kDeviceIoControl), 0u);
  EXPECT_EQ(Count(Call::kCloseHandle), 1u);
  EXPECT_EQ(fake.clock(), 0u);
}

TEST_F(NoCtrlCommandTest, TheRequestBufferIsWipedAndReleased) {
  OnNoCtrlAdd("C:\\secret-ish");
  // One block is released per call, the 256-byte request, and it must be zeroed before it goes
  // back to the heap.
  ASSERT_EQ(fake.releases().size(), 1u);
  EXPECT_EQ(fake.releases()[0].bytes, 256u);
  EXPECT_TRUE(fake.releases()[0].wiped);
}

}  // namespace
}  // namespace kelvane
