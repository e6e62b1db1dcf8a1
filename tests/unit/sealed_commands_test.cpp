// The five sealed commands from the caller's call to the result: nonce
// fetch, request, reply table, and the device and memory they leave behind.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "kelvane.h"
#include "src/channel/nonce.h"
#include "src/commands/sealed_records.h"
#include "tests/support/fake_test.h"
#include "transport_key.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using fake::Call;
using fake::CallRecord;
using testing::FakeTest;

// The arguments used both by the calls and by the expected records. The tests compare whole
// requests, so the two sides must be given the same ones.
constexpr char kCode[] = "hunter2";
constexpr char kNewCode[] = "correct horse";
constexpr char kPath[] = "C:\\Protected\\report.doc";

template <typename Request>
std::vector<std::uint8_t> BytesOf(const Request& request) {
  // Takes the record as it lies in memory, which is the form a device request carries. This suits
  // plain records only, not ones that own memory elsewhere.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof request);
}

// What each command is expected to send for a nonce value, made with the
// builders from the arguments in the order the command documents.
std::vector<std::uint8_t> Admission(int32_t nonce) {
  AdmissionRequest request;
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one. This is the only one of the three records built with the transport
  // key.
  EXPECT_TRUE(BuildAdmissionRequest(kCode, kPath, nonce, kTransportKey, &request));
  return BytesOf(request);
}

std::vector<std::uint8_t> Removal(int32_t nonce) {
  RemovalRequest request;
  EXPECT_TRUE(BuildRemovalRequest(kCode, kPath, nonce, &request));
  return BytesOf(request);
}

std::vector<std::uint8_t> Rekey(int32_t nonce) {
  RekeyRequest request;
  EXPECT_TRUE(BuildRekeyRequest(kCode, kNewCode, kPath, nonce, &request));
  return BytesOf(request);
}

// What sets one command apart from the others; the tests below run the same checks over each row.
// As run takes no parameters, commands with two or three arguments, in whatever order, fit the
// same pointer type.
struct SealedCommand {
  const char* name;
  int (*run)();  // the export with kCode, kNewCode and kPath
  NonceClass nonceClass;
  DWORD nonceCode;
  DWORD commandCode;
  std::vector<std::uint8_t> (*expected)(int32_t nonce);
  const char* successText;
  int otherReply;  // the result for a reply the command does not know
};

// clang-format off
const SealedCommand kAddDirectory{"OnAddDirectory", [] { return OnAddDirectory(kCode, kPath); },
    NonceClass::kAdd, 0x12340012u, 0x1234001Eu, Admission, reply::kAddObjectSucceeded, KELVANE_OBJECT_ADD_NOT_DONE};
// Shares its nonce class, nonce code and record with kPaDelete; the command code and the replies
// tell the two apart.
const SealedCommand kDelete{"OnDelete", [] { return OnDelete(kCode, kPath); },
    NonceClass::kObj, 0x12340016u, 0x12340022u, Removal, reply::kDeleteObjectSucceeded, KELVANE_OBJECT_DELETE_NOT_DONE};
// The only row whose command takes two codes, and the only one with a nonce of the kPw class.
const SealedCommand kUpdate{"OnUpdate", [] { return OnUpdate(kCode, kNewCode, kPath); },
    NonceClass::kPw, 0x1234001Au, 0x12340026u, Rekey, reply::kRekeySucceeded, KELVANE_OBJECT_UPDATE_NOT_DONE};
// Sends the same record as kAddDirectory with a nonce of the same class, so only the command code
// tells the driver which of the two is meant.
const SealedCommand kAddProcess{"OnAddProcess", [] { return OnAddProcess(kCode, kPath); },
    NonceClass::kAdd, 0x12340012u, 0x12340082u, Admission, reply::kAddProcessSucceeded, KELVANE_PROCESS_ADD_NOT_DONE};
// Here run passes the path before the code, the reverse of the other rows, though the expected
// record is the same Removal as for kDelete.
const SealedCommand kPaDelete{"OnPaDelete", [] { return OnPaDelete(kPath, kCode); },
    NonceClass::kObj, 0x12340016u, 0x12340086u, Removal, reply::kDeleteProcessSucceeded,
    KELVANE_PROCESS_DELETE_OTHER};
// clang-format on

const SealedCommand* const kCommands[] = {&kAddDirectory, &kDelete, &kUpdate, &kAddProcess,
                                          &kPaDelete};

std::string CommandName(const ::testing::TestParamInfo<const SealedCommand*>& info) {
  return info.param->name;
}

class SealedCommandTest : public FakeTest,
                          public ::testing::WithParamInterface<const SealedCommand*> {
 protected:
  const SealedCommand& command() const { return *GetParam(); }
  // The device requests that carry the command's own control code.
  std::vector<CallRecord> CommandRequests() const {
    std::vector<CallRecord> sent;
    for (const auto& call : fake.CallsOf(Call::kDeviceIoControl)) {
      if (call.code == command().commandCode) sent.push_back(call);
    }
    return sent;
  }
  // Sees released blocks only. A block that was never released does not show up here, which is why
  // the failure tests check LiveAllocations as well.
  void ExpectEveryBlockWiped() const {
    for (const auto& release : fake.releases()) {
      EXPECT_TRUE(release.wiped) << "a block of " << release.bytes << " bytes";
    }
  }
};

TEST_P(SealedCommandTest, SendsItsRequestOverTheHandleTheFetchOpened) {
  // A byte with its top bit set, to show that the sign-extended value is sealed: the expected
  // record is built with 0xFFFFFF85, which is -123, and not with 133.
  fake.ScriptNonce(0x85);
  fake.ScriptReply(command().successText);
  EXPECT_EQ(command().run(), 1);

  // Heap calls aside, the whole course: open, nonce, request, settle, close.
  std::vector<CallRecord> course;
  for (const auto& call : fake.calls()) {
    if (!fake::IsHeapCall(call.call)) course.push_back(call);
  }
  // Stops the test when the course has another length, since the checks below index its five
  // steps.
  ASSERT_EQ(course.size(), 5u);
  const HANDLE device = course[0].handle;
  EXPECT_EQ(course[0].call, Call::kCreateFile);
  EXPECT_EQ(course[1].call, Call::kDeviceIoControl);
  EXPECT_EQ(course[1].code, command().nonceCode);
  EXPECT_EQ(course[1].handle, device);
  EXPECT_EQ(course[2].call, Call::kDeviceIoControl);
  EXPECT_EQ(course[2].code, command().commandCode);
  EXPECT_EQ(course[2].handle, device) << "the device is not opened again";
  EXPECT_EQ(course[2].input, command().expected(static_cast<int32_t>(0xFFFFFF85u)));
  EXPECT_EQ(course[2].outputLength, 64u);
  EXPECT_FALSE(course[2].overlapped);
  EXPECT_EQ(course[3].call, Call::kSleep);
  EXPECT_EQ(course[3].milliseconds, 1000u);
  EXPECT_EQ(course[4].call, Call::kCloseHandle);
  EXPECT_EQ(course[4].handle, device);

  // The first two calls are the open and the nonce request, so the third is the earliest at which
  // memory may be taken.
  EXPECT_TRUE(fake::IsHeapCall(fake.calls()[2].call)) << "nothing is allocated before the fetch";
  for (const CallRecord& allocation : fake.CallsOf(Call::kHeapAlloc)) {
    EXPECT_NE(allocation.flags & HEAP_ZERO_MEMORY, 0u) << "the heap zeroes the request";
  }
  EXPECT_EQ(StoredNonce(command().nonceClass), static_cast<int32_t>(0xFFFFFF85u));
  ExpectEveryBlockWiped();
}

TEST_P(SealedCommandTest, EachCallUsesTheNonceFetchedAtItsOwnStart) {
  fake.ScriptNonce(0x11);
  fake.ScriptNonce(0x93);
  command().run();
  command().run();
  const auto sent = CommandRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].input, command().expected(0x11));
  // 0x93 is 147, and as a signed byte 147 - 256 = -109. A command that kept the first nonce would
  // send 0x11 here again.
  EXPECT_EQ(sent[1].input, command().expected(0x93 - 256));
  EXPECT_NE(sent[0].handle, sent[1].handle) << "each call opens a handle of its own";
  EXPECT_EQ(Count(Call::kCloseHandle), 2u);
}

TEST_P(SealedCommandTest, TheReplyIsReadAfterTheSettleDelay) {
  fake.ScriptReply("not yet");
  const char* text = command().successText;
  // The + 1 copies the text's NUL as well, which the comparison needs in order to find the end of
  // the reply.
  fake.OnSleep(
      [this, text](DWORD) { std::memcpy(fake.LastOutput(), text, std::strlen(text) + 1); });
  EXPECT_EQ(command().run(), 1);
  EXPECT_EQ(fake.clock(), 1000u);
}

// Success is scripted on purpose: a failed request must not be taken for a success. The command
// still waits, and closes its device once.
TEST_P(SealedCommandTest, AFailedRequestStillSettlesAndIsAnOtherReply) {
  fake.ScriptReply(command().successText);
  // Heap calls are not counted by FailNthCall: the request block is allocated between the nonce
  // request and this one, yet this one is still the third.
  fake.FailNthCall(3);  // the open, the nonce request, then this request
  EXPECT_EQ(command().run(), command().otherReply);
  EXPECT_EQ(CommandRequests().size(), 1u);
  EXPECT_EQ(fake.clock(), 1000u);
  EXPECT_EQ(Count(Call::kCloseHandle), 1u);
}

// closes is the number of handles closed in the failing run alone, as the fake is reset after the
// run that stores the nonce.
struct NoNonceCase {
  const char* name;
  void (*inject)(fake::FakePlatform&);
  std::size_t closes;
};

// Three ways for a fetch to end without a nonce. The nonce request is the second platform call,
// right after the open. Only a failed open leaves no handle to close.
const NoNonceCase kNoNonceCases[] = {
    {"DeviceDoesNotOpen", [](fake::FakePlatform& f) { f.FailAll(Call::kCreateFile); }, 0},
    {"NonceRequestFails", [](fake::FakePlatform& f) { f.FailNthCall(2); }, 1},
    {"ZeroNonceByte", [](fake::FakePlatform& f) { f.ScriptNonce(0); }, 1},
};

// Each case first runs the command with a good nonce, so that an old one is in store when the
// fetch fails. The command must not fall back on it: it sends nothing, allocates nothing and
// returns 0, and the stored 0x5B stays as it was.
TEST_P(SealedCommandTest, WithoutANonceNothingIsSent) {
  for (const NoNonceCase& c : kNoNonceCases) {
    SCOPED_TRACE(c.name);
    fake.ScriptNonce(0x5B);
    command().run();  // stores 0x5B
    fake.Reset();
    // Must follow the Reset, which clears injected faults along with the recorded calls.
    c.inject(fake);
    fake.ScriptReply(command().successText);
    EXPECT_EQ(command().run(), 0);
    EXPECT_TRUE(CommandRequests().empty());
    EXPECT_LE(Count(Call::kDeviceIoControl), 1u);
    EXPECT_EQ(Count(Call::kCloseHandle), c.closes);
    EXPECT_EQ(Count(Call::kHeapAlloc), 0u);
    EXPECT_EQ(fake.clock(), 0u) << "no settle delay";
    EXPECT_EQ(StoredNonce(command().nonceClass), 0x5B);
    // Removes this case's fault, or the first run of the next case would meet it too.
    fake.Reset();
  }
}

TEST_P(SealedCommandTest, WithoutMemoryTheDeviceIsClosedAndNothingSent) {
  // When the first allocation fails there is no request yet. When the second fails, the request
  // block exists already and must be wiped and released on the way out.
  for (int n : {1, 2}) {  // the request, then the builder's scratch
    SCOPED_TRACE(n);
    fake.Reset();
    fake.FailNthAllocation(n);
    EXPECT_EQ(command().run(), 0);
    EXPECT_TRUE(CommandRequests().empty());
    EXPECT_EQ(Count(Call::kCloseHandle), 1u);
    EXPECT_EQ(fake.clock(), 0u);
    EXPECT_EQ(fake.LiveAllocations(), 0u);
    ExpectEveryBlockWiped();
  }
}

// Every platform call and every allocation in turn fails; whatever the
// outcome, no device stays open and every block is wiped and released.
TEST_P(SealedCommandTest, SurvivesAFaultAtEveryStep) {
  for (const bool allocation : {false, true}) {
    // There is no fixed upper bound: n grows until a run ends before its fault is reached. That
    // run has met no failure and must return 1, which ends the loop. A command that gains a step
    // is therefore covered without a change here.
    for (int n = 1;; ++n) {
      SCOPED_TRACE((allocation ? "allocation " : "call ") + std::to_string(n));
      fake.Reset();
      allocation ? fake.FailNthAllocation(n) : fake.FailNthCall(n);
      fake.ScriptReply(command().successText);
      const int result = command().run();
      if (!fake.Injected()) {
        EXPECT_EQ(result, 1);
        break;
      }
      // Which result comes back depends on the step that failed, and 1 is allowed because a fault
      // may strike when the reply is already in. What the command leaves behind is checked
      // strictly for each of them.
      EXPECT_TRUE(result == 0 || result == command().otherReply || result == 1) << result;
      EXPECT_EQ(fake.OpenDevices(), 0u);
      EXPECT_EQ(fake.LiveAllocations(), 0u);
      ExpectEveryBlockWiped();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, SealedCommandTest, ::testing::ValuesIn(kCommands), CommandName);

// Every reply text the driver has, by name, and what each command makes of
// the texts it knows. The expectations are written here, apart from the
// library's tables, from the documented results.
struct NamedText {
  const char* name;
  const char* text;
};
// Makes a name and text pair from each row of KELVANE_REPLY_TEXTS, so a text added to that list is
// tried against each command with no change here.
#define KELVANE_TEST_TEXT_ROW(name, bytes) {#name, bytes},
const NamedText kEveryReplyText[] = {KELVANE_REPLY_TEXTS(KELVANE_TEST_TEXT_ROW)};
#undef KELVANE_TEST_TEXT_ROW

struct KnownText {
  const char* text;
  int result;
};

// The expected outcome of one command for the texts it recognizes. A text left out of known is not
// ignored by the tests: it is expected to give the command's otherReply.
struct ReplyTable {
  const SealedCommand* command;
  std::vector<KnownText> known;  // every other text gives command->otherReply
};

// kRekeyFailed is listed although its result, KELVANE_OBJECT_UPDATE_NOT_DONE, is also what kUpdate
// gives for an unknown reply. kPaDelete recognizes its success text alone, so whatever else the
// driver answers becomes KELVANE_PROCESS_DELETE_OTHER.
const ReplyTable kReplyTables[] = {
    {&kAddDirectory,
     {{reply::kAddObjectFailed, KELVANE_OBJECT_ADD_REFUSED},
      {reply::kObjectExists, KELVANE_OBJECT_ADD_EXISTS},
      {reply::kAddObjectSucceeded, KELVANE_OBJECT_ADD_ADDED}}},
    {&kDelete,
     {{reply::kDeleteObjectSucceeded, KELVANE_OBJECT_DELETE_REMOVED},
      {reply::kDeleteObjectFailed, KELVANE_OBJECT_DELETE_REFUSED}}},
    {&kUpdate,
     {{reply::kRekeySucceeded, KELVANE_OBJECT_UPDATE_CHANGED},
      {reply::kRekeyFailed, KELVANE_OBJECT_UPDATE_NOT_DONE},
      {reply::kObjectMissing, KELVANE_OBJECT_UPDATE_NO_OBJECT},
      {reply::kWrongCode, KELVANE_OBJECT_UPDATE_WRONG_CODE}}},
    {&kAddProcess,
     {{reply::kAddProcessFailed, KELVANE_PROCESS_ADD_REFUSED},
      {reply::kProcessExists, KELVANE_PROCESS_ADD_EXISTS},
      {reply::kAddProcessSucceeded, KELVANE_PROCESS_ADD_ADDED}}},
    {&kPaDelete, {{reply::kDeleteProcessSucceeded, KELVANE_PROCESS_DELETE_REMOVED}}},
};

// gtest finds this overload by argument-dependent lookup and prints the command's name, not the
// raw bytes of the table, when a case fails.
void PrintTo(const ReplyTable& table, std::ostream* out) { *out << table.command->name; }

// The tests' own model of the reply table. It compares whole strings, so it does not suit a reply
// with bytes after its NUL; the test for those looks up the bare success text instead.
int ExpectedResult(const ReplyTable& table, const std::string& reply) {
  for (const KnownText& known : table.known) {
    if (reply == known.text) return known.result;
  }
  return table.command->otherReply;
}

class SealedReplyTest : public FakeTest, public ::testing::WithParamInterface<ReplyTable> {
 protected:
  // One command answered with `reply` (nothing written when empty): its
  // result, after one open, one close and the settle delay.
  int Answered(const std::string& reply) {
    // A test calls this many times, and the counts and the clock below are meant for a single run.
    fake.Reset();
    if (!reply.empty()) fake.ScriptReply(reply);
    const int result = GetParam().command->run();
    EXPECT_EQ(Count(Call::kCreateFile), 1u);
    EXPECT_EQ(Count(Call::kCloseHandle), 1u);
    EXPECT_EQ(fake.clock(), 1000u);
    return result;
  }
};

// Every text of the driver, another command's included, and the empty
// reply: a text in the command's table gives its result, any other its
// "other" result.
TEST_P(SealedReplyTest, EveryDriverTextGivesItsResultOrTheOtherOne) {
  EXPECT_EQ(Answered(""), GetParam().command->otherReply) << "the empty reply";
  for (const NamedText& text : kEveryReplyText) {
    EXPECT_EQ(Answered(text.text), ExpectedResult(GetParam(), text.text)) << text.name;
  }
}

// The reply is compared up to its NUL and no further, and a text is only
// equal when the reply ends where it does.
TEST_P(SealedReplyTest, ComparesTheWholeTextUpToItsNul) {
  const std::string success = GetParam().command->successText;
  const int succeeded = ExpectedResult(GetParam(), success);
  const int other = GetParam().command->otherReply;
  // The explicit length 3 keeps the NUL in the string; a plain literal would end before it and add
  // nothing.
  EXPECT_EQ(Answered(success + std::string("\0zz", 3)), succeeded) << "bytes after the NUL";
  EXPECT_EQ(Answered(success + "zz"), other) << "the text with more before the NUL";
  // As long as the reply buffer itself, so the comparison finds no NUL within it and must still
  // end in the "other" result.
  EXPECT_EQ(Answered(std::string(64, '\xC9')), other) << "64 bytes without a NUL";
}

INSTANTIATE_TEST_SUITE_P(Replies, SealedReplyTest, ::testing::ValuesIn(kReplyTables),
                         [](const auto& info) { return std::string(info.param.command->name); });

class SealedArgumentsTest : public FakeTest {};

TEST_F(SealedArgumentsTest, OnPaDeleteTakesThePathFirst) {
  // The same nonce for both commands, as otherwise their records would differ for that reason
  // alone.
  fake.ScriptNonce(0x2A);
  fake.ScriptNonce(0x2A);
  OnPaDelete(kPath, kCode);
  OnDelete(kCode, kPath);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 4u);
  // Each command makes two device requests, so entries 0 and 2 are the nonce fetches and 1 and 3
  // the commands.
  const auto& paDelete = requests[1].input;
  ASSERT_EQ(paDelete.size(), 276u);
  // sizeof kPath is 24, the 23 characters and the NUL. The path thus stands unsealed at the start
  // of the 276-byte record.
  EXPECT_EQ(std::string(paDelete.begin(), paDelete.begin() + sizeof kPath),
            std::string(kPath) + '\0');
  EXPECT_EQ(paDelete, requests[3].input) << "the same removal as OnDelete's, codes aside";
  EXPECT_EQ(paDelete, Removal(0x2A));
}

// No nonce is scripted, so the fake supplies its own, 0x2A, as the expected record shows. The
// second call swaps the codes: if their roles were mixed up or merged, the first comparison or the
// last would fail.
TEST_F(SealedArgumentsTest, OnUpdateSealsTheNewCodeUnderTheOldOne) {
  OnUpdate(kCode, kNewCode, kPath);
  OnUpdate(kNewCode, kCode, kPath);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].input, Rekey(0x2A));
  EXPECT_NE(requests[3].input, requests[1].input) << "swapping the codes changes the request";
}

TEST_F(SealedArgumentsTest, BadArgumentsAreRefusedBeforeTheDeviceOpens) {
  // Static, so that the lambdas can use it without a capture; a lambda with a capture does not
  // convert to the plain function pointers of the array.
  static const std::string tooLong(256, 'x');
  // Each row spoils one argument and leaves the others valid, so one missing check cannot hide
  // behind another. The length limit is tried on paths only.
  int (*const calls[])() = {
      [] { return OnAddDirectory(nullptr, kPath); },
      [] { return OnAddDirectory(kCode, nullptr); },
      [] { return OnAddDirectory(kCode, tooLong.c_str()); },
      [] { return OnDelete(nullptr, kPath); },
      [] { return OnDelete(kCode, nullptr); },
      [] { return OnDelete(kCode, tooLong.c_str()); },
      [] { return OnUpdate(nullptr, kNewCode, kPath); },
      [] { return OnUpdate(kCode, nullptr, kPath); },
      [] { return OnUpdate(kCode, kNewCode, nullptr); },
      [] { return OnUpdate(kCode, kNewCode, tooLong.c_str()); },
      [] { return OnAddProcess(nullptr, kPath); },
      [] { return OnAddProcess(kCode, nullptr); },
      [] { return OnAddProcess(kCode, tooLong.c_str()); },
      [] { return OnPaDelete(nullptr, kCode); },
      [] { return OnPaDelete(kPath, nullptr); },
      [] { return OnPaDelete(tooLong.c_str(), kCode); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i](), 0) << "case " << i;
  EXPECT_TRUE(fake.calls().empty());
}

// The accepted side of the limits above: 255 characters is the longest path, and an empty code is
// allowed where a null one is refused.
TEST_F(SealedArgumentsTest, A255BytePathAndAnEmptyCodeAreSent) {
  const std::string path(255, 'p');
  fake.ScriptReply(reply::kAddObjectSucceeded);
  EXPECT_EQ(OnAddDirectory("", path.c_str()), KELVANE_OBJECT_ADD_ADDED);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  AdmissionRequest expected;
  // 0x2A is the nonce the fake gives when a test scripts none.
  ASSERT_TRUE(BuildAdmissionRequest("", path.c_str(), 0x2A, kTransportKey, &expected));
  EXPECT_EQ(requests[1].input, BytesOf(expected));
}

}  // namespace
}  // namespace kelvane
