// Any reply the driver may write, for every command. Input: one byte that
// picks the command, then the reply, of which the first 64 bytes reach the
// reply buffer. The result must be the one the command's reply table gives
// for those bytes, and the call must leave no device open and no block
// unreleased or unwiped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "channel/protocol.h"
#include "commands/reply_texts.h"
#include "fuzz_check.h"
#include "kelvane.h"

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
};

const Command kCommands[] = {
    {[] { return OnNoCtrlAdd("C:\\Temp"); },
     {{reply::kAddNoCtrlSucceeded, 1}, {reply::kNoCtrlExists, 2}},
     3,
     0},
    {[] { return OnNoCtrlDel("C:\\Temp"); }, {{reply::kDeleteNoCtrlSucceeded, 1}}, 2, 16},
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
  if (size == 0) return 0;
  const Command& command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
  const std::size_t length = std::min<std::size_t>(size - 1, kelvane::kReplyLength);
  const std::string written(reinterpret_cast<const char*>(data + 1), length);
  std::string reply = written;
  reply.resize(kelvane::kReplyLength, '\0');  // the reply buffer is zeroed before the request

  FakePlatform& fake = FakePlatform::Instance();
  fake.Reset();
  fake.ScriptReply(written);
  Check(command.run() == ExpectedResult(command, reply), "the reply table gives the result");
  CheckNothingLeft(fake);
  for (const auto& release : fake.releases()) Check(release.wiped, "every block is wiped");
  return 0;
}
