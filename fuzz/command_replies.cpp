// Any reply the driver may write, for every command. Input: one byte that
// picks the command (its value modulo 7) and a failure (the rest: 0 none,
// 1 to 18 the Nth call to the system fails, 19 to 36 the Nth
// allocation), the nonce byte the driver issues (sealed commands only; 0
// is no nonce), then the reply, of which the first 64 bytes reach the
// reply buffer. The result must be the one the command's reply table
// gives for those bytes (0 without a nonce); when a call failed, that, or
// 0 (nothing sent), or the table's for no reply (the request failed). The
// call must leave no device open and no block unreleased or unwiped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "kelvane.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane::fuzz {
namespace {

struct KnownReply {
  const char* text;
  int result;
};

struct Command {
  int (*run)();
  std::vector<KnownReply> known;  // in the order they are tried
  int otherReply;
  std::size_t prefix;  // compare only this many bytes of the first text; 0: whole texts
  bool sealed;         // fetches a nonce first
};

const Command kCommands[] = {
    {[] { return OnAddDirectory("code", "C:\\Data"); },
     {{reply::kAddObjectFailed, 2}, {reply::kObjectExists, 3}, {reply::kAddObjectSucceeded, 1}},
     0,
     0,
     true},
    {[] { return OnDelete("code", "C:\\Data"); },
     {{reply::kDeleteObjectSucceeded, 1}, {reply::kDeleteObjectFailed, 2}},
     0,
     0,
     true},
    {[] { return OnUpdate("old code", "new code", "C:\\Data"); },
     {{reply::kRekeySucceeded, 1},
      {reply::kRekeyFailed, 0},
      {reply::kObjectMissing, 3},
      {reply::kWrongCode, 2}},
     0,
     0,
     true},
    {[] { return OnAddProcess("code", "C:\\App.exe"); },
     {{reply::kAddProcessFailed, 2}, {reply::kProcessExists, 3}, {reply::kAddProcessSucceeded, 1}},
     0,
     0,
     true},
    {[] { return OnPaDelete("C:\\App.exe", "code"); },
     {{reply::kDeleteProcessSucceeded, 1}},
     2,
     0,
     true},
    {[] { return OnNoCtrlAdd("C:\\Temp"); },
     {{reply::kAddNoCtrlSucceeded, 1}, {reply::kNoCtrlExists, 2}},
     3,
     0,
     false},
    {[] { return OnNoCtrlDel("C:\\Temp"); }, {{reply::kDeleteNoCtrlSucceeded, 1}}, 2, 16, false},
};

// The reply table read literally: the reply is the bytes up to its first
// NUL, and one without a NUL in its 64 bytes is no known text.
int ExpectedResult(const Command& command, const std::string& reply) {
  if (command.prefix != 0) {
    const bool match = reply.size() >= command.prefix &&
                       std::memcmp(reply.data(), command.known[0].text, command.prefix) == 0;
    return match ? command.known[0].result : command.otherReply;
  }
  const std::size_t end = reply.find('\0');
  if (end == std::string::npos) return command.otherReply;
  for (const KnownReply& known : command.known) {
    if (reply.compare(0, end, known.text) == 0) return known.result;
  }
  return command.otherReply;
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane::fuzz;
  if (size < 2) return 0;
  constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];
  constexpr int kCallFailures = 18;
  const Command& command = kCommands[data[0] % kCommandCount];
  const int failure = data[0] / kCommandCount;
  const std::uint8_t nonce = data[1];
  const std::size_t length = std::min<std::size_t>(size - 2, kelvane::kReplyLength);
  const std::string written(reinterpret_cast<const char*>(data + 2), length);
  std::string reply = written;
  reply.resize(kelvane::kReplyLength, '\0');  // the reply buffer is zeroed before the request

  FakePlatform& fake = FakePlatform::Instance();
  fake.Reset();
  fake.ScriptNonce(nonce);
  fake.ScriptReply(written);
  if (failure > kCallFailures) {
    fake.FailNthAllocation(failure - kCallFailures);
  } else if (failure > 0) {
    fake.FailNthCall(failure);
  }
  const int expected = command.sealed && nonce == 0 ? 0 : ExpectedResult(command, reply);
  const int unanswered = ExpectedResult(command, std::string(kelvane::kReplyLength, '\0'));
  const int result = command.run();
  Check(result == expected || (fake.Injected() && (result == 0 || result == unanswered)),
        "the reply table gives the result, or a failed call what it fails with");
  CheckNothingLeft(fake);
  for (const auto& release : fake.releases()) Check(release.wiped, "every block is wiped");
  return 0;
}
