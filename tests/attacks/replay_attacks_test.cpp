// A sealed request captured on its way from the library to kelvaned, sent
// again once its one-byte nonce comes round: an admission after the
// object was removed, a removal after it was added again. However the
// nonces are drawn (on fresh connections, or on one connection that spends
// each nonce it does not want with a junk request), after the attacker
// has had hundreds of requests of its own accepted, or after a restart,
// the replay is refused and the lists stay as they are; a connection that
// spends none may draw only eight. Refusals are logged, a line a minute at
// most. Bounded in draws; nothing waits on time.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/format.h"
#include "driver/model/crc32c.h"
#include "driver/model/model.h"
#include "kelvane.h"
#include "src/commands/sealed_records.h"
#include "src/platform/host_files.h"
#include "src/platform/posix/device_socket.h"
#include "tests/attacks/attack_test.h"
#include "tests/attacks/recording_proxy.h"
#include "tests/support/saved_variable.h"
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/nonces.h"
#include "wire/reply_texts.h"
#include "wire/requests.h"

namespace kelvane {
namespace {

using testing::AttackTest;
using testing::ListEntries;

constexpr char kCode[] = "code";
constexpr char kObject[] = "C:\\Data\\Plans";
constexpr int kDrawsPerConnection = 8;  // what the daemon lets a connection draw unspent
// The captured nonce comes round once in 255 draws: tried this often, the
// replay is tried a few times over, and the bound is never reached.
constexpr int kTimesComeRound = 3;
constexpr int kDrawBound = 255 * 40;

// A captured request and what it asks.
struct Captured {
  uint32_t nonceCode;
  uint32_t code;
  std::vector<uint8_t> request;
  size_t nonceOffset;    // where its nonce stands, in the clear
  const char* accepted;  // the reply when it is taken
  uint8_t Nonce() const { return request.at(nonceOffset); }
};

// The nonce drawn, or -1 when the daemon refused to draw one.
int DrawNonce(HANDLE device, uint32_t nonceCode) {
  uint8_t nonce = 0;
  DWORD returned = 0;
  const bool drawn =
      posix::ExchangeFrame(device, nonceCode, nullptr, 0, &nonce, kNonceLength, &returned) &&
      returned == kNonceLength;
  return drawn ? nonce : -1;
}

// The reply to the request; "failed" when the request failed.
std::string Send(HANDLE device, uint32_t code, const std::vector<uint8_t>& request) {
  char reply[kReplyLength] = {};
  DWORD returned = 0;
  const bool served =
      posix::ExchangeFrame(device, code, request.data(), static_cast<DWORD>(request.size()), reply,
                           kReplyLength, &returned);
  return served ? std::string(reply, strnlen(reply, kReplyLength)) : "failed";
}

// How a replay went.
struct Tries {
  int draws = 0;
  int comeRound = 0;  // times the captured nonce was drawn, and the request sent
  int taken = 0;      // times the daemon took it
  int refusedDraws = 0;
};

// On a connection: draws until the captured nonce comes round and sends
// the request then; each other nonce is spent with a junk request when
// `spendOthers`. Ends after `draws` draws, or when a draw is refused.
void TryOnOneConnection(HANDLE device, const Captured& captured, bool spendOthers, int draws,
                        Tries* tries) {
  const std::vector<uint8_t> junk(captured.request.size(), 0);
  for (int draw = 0; draw < draws; ++draw) {
    const int nonce = DrawNonce(device, captured.nonceCode);
    ++tries->draws;
    if (nonce < 0) {
      ++tries->refusedDraws;
      return;
    }
    if (nonce == captured.Nonce()) {
      ++tries->comeRound;
      tries->taken += Send(device, captured.code, captured.request) == captured.accepted ? 1 : 0;
      if (!spendOthers) return;
    } else if (spendOthers) {
      Send(device, captured.code, junk);
    }
  }
}

// A way of drawing nonces until the captured one comes round.
struct Way {
  const char* name;
  void (*replay)(const std::string& socket, const Captured& captured, Tries* tries);
};

const Way kWays[] = {
    {"FreshConnections",
     [](const std::string& socket, const Captured& captured, Tries* tries) {
       while (tries->draws < kDrawBound && tries->comeRound < kTimesComeRound) {
         const HANDLE device = posix::ConnectDevice(socket);
         ASSERT_NE(device, INVALID_HANDLE_VALUE);
         TryOnOneConnection(device, captured, false, kDrawsPerConnection, tries);
         host::CloseFile(device);
       }
     }},
    {"OneConnectionSpendingTheOthers",
     [](const std::string& socket, const Captured& captured, Tries* tries) {
       const HANDLE device = posix::ConnectDevice(socket);
       ASSERT_NE(device, INVALID_HANDLE_VALUE);
       while (tries->draws < kDrawBound && tries->comeRound < kTimesComeRound &&
              tries->refusedDraws == 0) {
         TryOnOneConnection(device, captured, true, 1, tries);
       }
       host::CloseFile(device);
     }},
};

// The library's own request with the path and code of a captured one
// draws the captured nonce once in 255 times; its bytes are then the
// captured request's, which the driver rightly refuses as a replay. Such a
// refusal is tried again on a fresh nonce, as a front end would.
template <typename Call>
int AgainOnAFreshNonce(Call call) {
  constexpr int kTries = 4;
  int result = call();
  for (int i = 1; i < kTries && result != 1; ++i) result = call();
  return result;
}

class ReplayAttackTest : public AttackTest {
 protected:
  std::vector<std::string> Objects() { return ListEntries(Connect(), ioctl::kListObjects); }

  // The administrator's object added, removed (the removal captured) and
  // added again under the same code.
  Captured RemovalOfAnObjectAddedAgain() {
    std::vector<uint8_t> sent;
    {
      testing::RecordingProxy proxy(SocketPath());
      EXPECT_EQ(OnAddDirectory(kCode, kObject), KELVANE_OBJECT_ADD_ADDED);
      EXPECT_EQ(OnDelete(kCode, kObject), KELVANE_OBJECT_DELETE_REMOVED);
      sent = proxy.Sent();
    }
    EXPECT_EQ(AgainOnAFreshNonce([] { return OnAddDirectory(kCode, kObject); }),
              KELVANE_OBJECT_ADD_ADDED);
    const Captured removal{ioctl::kNonceObj, ioctl::kDeleteObject,
                           testing::FrameInput(sent, ioctl::kDeleteObject),
                           offsetof(RemovalRequest, nonce), reply::kDeleteObjectSucceeded};
    EXPECT_EQ(removal.request.size(), sizeof(RemovalRequest));
    return removal;
  }

  // Each way, then a connection that draws without spending: none gets the
  // request taken.
  void ReplayEveryWay(const Captured& captured) {
    for (const Way& way : kWays) {
      Tries tries;
      way.replay(SocketPath(), captured, &tries);
      EXPECT_GE(tries.comeRound, 1)
          << way.name << ": the nonce never came round in " << tries.draws << " draws";
      EXPECT_EQ(tries.taken, 0) << way.name << ": taken " << tries.taken << " times of "
                                << tries.comeRound;
      EXPECT_EQ(tries.refusedDraws, 0) << way.name;
    }
    Tries drawing;
    const HANDLE device = Connect();
    TryOnOneConnection(device, captured, false, kDrawsPerConnection + 1, &drawing);
    if (drawing.comeRound == 0) {
      EXPECT_EQ(drawing.draws, kDrawsPerConnection + 1);
      EXPECT_EQ(drawing.refusedDraws, 1) << "the ninth draw without a spend is refused";
    }
    EXPECT_EQ(drawing.taken, 0);
  }
};

TEST_F(ReplayAttackTest, ACapturedAdmissionAndRemovalAreRefusedWhenTheirNonceComesRound) {
  StartDaemon();
  std::vector<uint8_t> sent;
  {
    testing::RecordingProxy proxy(SocketPath());
    ASSERT_EQ(OnAddDirectory(kCode, kObject), KELVANE_OBJECT_ADD_ADDED);
    ASSERT_EQ(OnDelete(kCode, kObject), KELVANE_OBJECT_DELETE_REMOVED);
    sent = proxy.Sent();
  }
  const Captured admission{ioctl::kNonceAdd, ioctl::kAddObject,
                           testing::FrameInput(sent, ioctl::kAddObject),
                           offsetof(AdmissionRequest, nonce), reply::kAddObjectSucceeded};
  const Captured removal{ioctl::kNonceObj, ioctl::kDeleteObject,
                         testing::FrameInput(sent, ioctl::kDeleteObject),
                         offsetof(RemovalRequest, nonce), reply::kDeleteObjectSucceeded};
  ASSERT_EQ(admission.request.size(), sizeof(AdmissionRequest));
  ASSERT_EQ(removal.request.size(), sizeof(RemovalRequest));

  ReplayEveryWay(admission);
  EXPECT_TRUE(Objects().empty()) << "not added again";

  ASSERT_EQ(AgainOnAFreshNonce([] { return OnAddDirectory(kCode, kObject); }),
            KELVANE_OBJECT_ADD_ADDED);
  ReplayEveryWay(removal);
  EXPECT_EQ(Objects(), std::vector<std::string>{kObject}) << "not removed";
  EXPECT_EQ(AgainOnAFreshNonce([] { return OnDelete(kCode, kObject); }),
            KELVANE_OBJECT_DELETE_REMOVED)
      << "a removal of the library's own still passes";
}

// More requests of the attacker's own accepted than the record once held
// in all: re-keys of an object it added under a code of its own.
constexpr int kOwnRekeys = 300;

TEST_F(ReplayAttackTest, ACapturedRemovalOutlivesTheAttackersOwnReKeys) {
  StartDaemon();
  const Captured removal = RemovalOfAnObjectAddedAgain();
  constexpr char kOwn[] = "C:\\Mine";
  ASSERT_EQ(OnAddDirectory("own 0", kOwn), KELVANE_OBJECT_ADD_ADDED);
  const HANDLE device = Connect();
  for (int i = 0; i < kOwnRekeys; ++i) {
    const int nonce = DrawNonce(device, ioctl::kNoncePw);
    ASSERT_GT(nonce, 0);
    RekeyRequest rekey;
    ASSERT_TRUE(BuildRekeyRequest(("own " + std::to_string(i)).c_str(),
                                  ("own " + std::to_string(i + 1)).c_str(), kOwn,
                                  static_cast<int8_t>(nonce), &rekey));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rekey);
    ASSERT_EQ(Send(device, ioctl::kRekeyObject, std::vector<uint8_t>(bytes, bytes + sizeof rekey)),
              reply::kRekeySucceeded)
        << i;
  }
  ReplayEveryWay(removal);
  EXPECT_EQ(Objects()[0], kObject) << "not removed";
}

TEST_F(ReplayAttackTest, ACapturedRemovalIsRefusedAfterARestart) {
  StartDaemon();
  const Captured removal = RemovalOfAnObjectAddedAgain();
  // The first start reads the record from the journal, the second from the
  // image the first wrote.
  for (const char* start : {"journal", "image"}) {
    ASSERT_EQ(StopDaemon(), 0);
    StartDaemon();
    SCOPED_TRACE(start);
    ReplayEveryWay(removal);
    EXPECT_EQ(Objects()[0], kObject) << "not removed";
  }
}

// The saved state's record clock set to `clock`, as an image saved then
// holds it; the state must be an image alone, as a start leaves it.
void SetRecordClock(const std::string& state, uint32_t clock) {
  std::fstream file(state, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<uint8_t> image(kModelImageLength);
  ASSERT_TRUE(file.read(reinterpret_cast<char*>(image.data()), kModelImageLength));
  ASSERT_EQ(file.peek(), EOF) << "an image alone";
  file.clear();
  constexpr uint32_t kClockOffset = kModelListsImageLength - kModelImageCheckLength;
  constexpr uint32_t kCheckOffset = kModelImageLength - kModelImageCheckLength;
  StoreLittleEndian32(clock, image.data() + kClockOffset);
  StoreLittleEndian32(model::Crc32c(image.data(), kCheckOffset), image.data() + kCheckOffset);
  file.seekp(0);
  ASSERT_TRUE(file.write(reinterpret_cast<const char*>(image.data()), kModelImageLength));
}

TEST_F(ReplayAttackTest, ReKeysAcrossTheEndOfTheRecordsClockKeepTheListsAndTheCodes) {
  StartDaemon();
  ASSERT_EQ(OnAddDirectory(kCode, kObject), KELVANE_OBJECT_ADD_ADDED);
  // The second start folds the journal into the image.
  for (int start = 0; start < 2; ++start) {
    ASSERT_EQ(StopDaemon(), 0);
    StartDaemon();
  }
  ASSERT_EQ(StopDaemon(), 0);
  constexpr uint32_t kReKeys = 6;
  ASSERT_NO_FATAL_FAILURE(SetRecordClock(StatePath(), kModelLastClock - kReKeys / 2));
  StartDaemon();
  std::string code = kCode;
  for (uint32_t i = 0; i < kReKeys; ++i) {
    const std::string next = "code " + std::to_string(i);
    ASSERT_EQ(AgainOnAFreshNonce([&] { return OnUpdate(code.c_str(), next.c_str(), kObject); }),
              KELVANE_OBJECT_UPDATE_CHANGED)
        << i;
    code = next;
  }
  ASSERT_EQ(StopDaemon(), 0);
  StartDaemon();
  EXPECT_EQ(Objects()[0], kObject);
  EXPECT_EQ(OnDelete(code.c_str(), kObject), KELVANE_OBJECT_DELETE_REMOVED) << "the last code";
}

// An admission on a fresh nonce whose seal, made with another transport
// key as a library built with another key sends, does not open.
void SendForeignSeal(HANDLE device) {
  const int nonce = DrawNonce(device, ioctl::kNonceAdd);
  ASSERT_GT(nonce, 0);
  std::vector<uint8_t> request(sizeof(AdmissionRequest), 0x5A);
  StoreNonceField(static_cast<int8_t>(nonce), request.data() + offsetof(AdmissionRequest, nonce));
  request[offsetof(AdmissionRequest, path)] = 'C';
  request[offsetof(AdmissionRequest, path) + 1] = 0;
  ASSERT_EQ(Send(device, ioctl::kAddObject, request), reply::kAddObjectFailed);
}

// Times the text stands in the log.
size_t Occurrences(const std::string& log, const std::string& text) {
  size_t found = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
  return found;
}

constexpr char kSealLine[] =
    "kelvaned: refused 1 sealed request since the last such line: its seal does not open";

TEST_F(ReplayAttackTest, RefusedSealedRequestsAreLoggedALineAMinuteAtMost) {
  StartDaemon();
  const HANDLE device = Connect();
  constexpr int kRefused = 20;
  for (int i = 0; i < kRefused; ++i) {
    ASSERT_NO_FATAL_FAILURE(SendForeignSeal(device));
    if (i == 0) {
      EXPECT_NE(DaemonLog().find(kSealLine), std::string::npos) << DaemonLog();
    }
  }
  EXPECT_EQ(Occurrences(DaemonLog(), "refused"), 1u) << DaemonLog();
}

// The refusals after the first line are told at shutdown, not lost with
// the daemon; the line names the peer that sent the last of them.
TEST_F(ReplayAttackTest, RefusalsNotToldYetAreToldAtShutdown) {
  StartDaemon();
  const HANDLE device = Connect();
  for (int i = 0; i < 21; ++i) ASSERT_NO_FATAL_FAILURE(SendForeignSeal(device));
  ASSERT_EQ(StopDaemon(), 0);
  const std::string told = Format(
      "kelvaned: refused 20 sealed requests since the last such line: its seal does not open: a "
      "wrong code, or a library built with another transport key (the last from uid %u, pid %d)\n",
      static_cast<unsigned>(getuid()), static_cast<int>(getpid()));
  EXPECT_EQ(Occurrences(DaemonLog(), told), 1u) << DaemonLog();
}

// Each reason has its own line and count: a nonce refusal among wrong
// seals is told at once, and hides none of them.
TEST_F(ReplayAttackTest, EachReasonIsCountedOnItsOwn) {
  StartDaemon();
  const HANDLE device = Connect();
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(SendForeignSeal(device));
  std::vector<uint8_t> undrawn(sizeof(AdmissionRequest), 0);
  undrawn[offsetof(AdmissionRequest, path)] = 'C';
  ASSERT_EQ(Send(device, ioctl::kAddObject, undrawn), reply::kAddObjectFailed);
  EXPECT_NE(DaemonLog().find("kelvaned: refused 1 sealed request since the last such line: its "
                             "nonce is not the one drawn"),
            std::string::npos)
      << DaemonLog();
  ASSERT_EQ(StopDaemon(), 0);
  const std::string log = DaemonLog();
  EXPECT_EQ(Occurrences(log, kSealLine), 1u) << log;
  EXPECT_EQ(Occurrences(log, "kelvaned: refused 2 sealed requests since the last such line: its "
                             "seal does not open"),
            1u)
      << log;
}

// The line and the reason it gives are the catalogue's, in the language
// of the daemon's locale (zh_CN.UTF-8, from scripts/install-deps.sh).
TEST_F(ReplayAttackTest, TheRefusalLineIsInTheDaemonsLanguage) {
  testing::SavedVariable savedLanguage("LANG");
  testing::SavedVariable savedAll("LC_ALL");
  testing::SavedVariable savedMessages("LC_MESSAGES");
  testing::SavedVariable savedLanguages("LANGUAGE");
  setenv("LANG", "zh_CN.UTF-8", 1);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  StartDaemon();
  ASSERT_NO_FATAL_FAILURE(SendForeignSeal(Connect()));
  EXPECT_NE(
      DaemonLog().find("kelvaned: 已拒绝 1 个密封请求（自上次记录起），原因："
                       "解密失败——授权码错误，或库与驱动程序的传输密钥不一致（最近一个来自 uid "),
      std::string::npos)
      << DaemonLog();
}

}  // namespace
}  // namespace kelvane
