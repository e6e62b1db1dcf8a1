// Every export under every single failure the platform can produce. For
// N = 1, 2, ... the N-th platform call fails (in a second sweep, the N-th
// allocation), until a run meets no failure; then again with persistent
// faults, where every call from the N-th on fails, as when the system runs
// out of a resource and stays out. Whatever failed, the call must
// give one of the results documented for that failure, close every handle
// it opened exactly once, release every block, wipe every block a command
// released, and leave the export files as they were unless it returned a
// snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/system_directory_test.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using fake::Call;
using fake::CallRecord;
using fake::FakePlatform;
using testing::Entries;
using testing::Slots;
using testing::Snapshot;
using testing::SystemDirectoryTest;

// The failure a run met, by what the failed call was for.
enum class Fault {
  kNone,
  kDeviceOpen,
  kNonceRequest,
  kCommandRequest,
  kListRequest,
  kAllocation,
  kSleep,  // woke early
  kDeviceClose,
  kSystemDirectory,
  kFileOpen,
  kFileWrite,
  kFileFlush,
  kFileClose,
  kFileMove,
  kFileDelete,
  kFileQuery,    // of the file written, before the move, by its handle or its name
  kExportCheck,  // the open or the query of the file in place, after the move
};

const char* NameOf(Fault fault) {
  static const char* const kNames[] = {
      "none",       "device open",  "nonce request", "command request",  "list request",
      "allocation", "sleep",        "device close",  "system directory", "file open",
      "file write", "file flush",   "file close",    "file move",        "file delete",
      "file query", "export check",
  };
  return kNames[static_cast<int>(fault)];
}

bool IsCommandRequest(const CallRecord& call) {
  return call.call == Call::kDeviceIoControl && MakesExchange(call.code, Exchange::kCommand);
}

// The path by which the handle that `calls[use]` acts on was opened.
std::string OpenedAs(const std::vector<CallRecord>& calls, std::size_t use) {
  for (std::size_t i = use; i-- > 0;) {
    if (calls[i].call == Call::kCreateFile && calls[i].handle == calls[use].handle) {
      return calls[i].path;
    }
  }
  return "";
}

bool IsExportFile(const std::string& path) {
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".data") == 0;
}

Fault FaultOf(const std::vector<CallRecord>& calls) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const CallRecord& call = calls[i];
    if (!call.failed) continue;
    switch (call.call) {
      case Call::kCreateFile:
        return call.path == kControlDeviceName     ? Fault::kDeviceOpen
               : IsExportFile(call.path)           ? Fault::kExportCheck
               : call.disposition == OPEN_EXISTING ? Fault::kFileQuery
                                                   : Fault::kFileOpen;
      case Call::kDeviceIoControl:
        return MakesExchange(call.code, Exchange::kNonce)  ? Fault::kNonceRequest
               : MakesExchange(call.code, Exchange::kList) ? Fault::kListRequest
                                                           : Fault::kCommandRequest;
      case Call::kCloseHandle:
        return OpenedAs(calls, i) == kControlDeviceName ? Fault::kDeviceClose : Fault::kFileClose;
      case Call::kSleep:
        return Fault::kSleep;
      case Call::kGetSystemDirectory:
        return Fault::kSystemDirectory;
      case Call::kWriteFile:
        return Fault::kFileWrite;
      case Call::kFlushFileBuffers:
        return Fault::kFileFlush;
      case Call::kGetFileInformation:
        return IsExportFile(OpenedAs(calls, i)) ? Fault::kExportCheck : Fault::kFileQuery;
      case Call::kMoveFileEx:
        return Fault::kFileMove;
      case Call::kDeleteFile:
        return Fault::kFileDelete;
      case Call::kGetProcessHeap:
      case Call::kHeapAlloc:
        return Fault::kAllocation;
      case Call::kHeapFree:
        break;
    }
  }
  return Fault::kNone;
}

// Every handle that an open gave is closed once, and no close names a
// handle that is not open: a device or file closed twice, or never, fails.
void ExpectEachHandleClosedOnce(const std::vector<CallRecord>& calls) {
  std::multiset<HANDLE> open;
  for (const CallRecord& call : calls) {
    if (call.call == Call::kCreateFile && call.handle != INVALID_HANDLE_VALUE) {
      open.insert(call.handle);
    } else if (call.call == Call::kCloseHandle) {
      const auto found = open.find(call.handle);
      EXPECT_NE(found, open.end()) << "closed a handle that was not open";
      if (found != open.end()) open.erase(found);
    }
  }
  EXPECT_TRUE(open.empty()) << open.size() << " handle(s) left open";
}

// What a call left: its result, and for a list call the entries of the
// snapshot (none for null) and the export file it replaced.
struct Outcome {
  int result = 0;  // a list call: 1 for a snapshot, 0 for null
  bool commandSent = false;
  std::vector<std::string> entries;
  std::map<std::string, std::string> replacedFiles;  // name -> new bytes
};

// Every export file as the previous calls left it.
const std::map<std::string, std::string> kOldFiles = {
    {"ctrl.data", "C:\\old\r\n"},
    {"pactrl.data", "C:\\old.exe\r\n"},
    {"notctrl.data", "C:\\old\\dir\r\n"},
};

struct Scenario {
  const char* name;
  std::function<void(FakePlatform&)> script;  // the driver's part of one run
  std::function<Outcome()> call;              // the export, its snapshot read and released
  // By the first failure; `moved` tells whether an export file was moved
  // into place, which, under persistent faults, only a first failure after
  // the move lets happen.
  std::function<Outcome(Fault, bool persistent, bool moved)> expected;
  bool wipesEveryBlock = false;  // commands: every block may hold a secret
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// A command answered with the text that gives `answered`. Nothing is sent
// when the device, the nonce or the memory is missing; a lost request reads
// as the empty reply; a short sleep or a failed close changes nothing.
Outcome CommandOutcome(Fault fault, int answered, int otherReply) {
  switch (fault) {
    case Fault::kDeviceOpen:
    case Fault::kNonceRequest:
    case Fault::kAllocation:
      return {0, false, {}, {}};
    case Fault::kCommandRequest:
      return {otherReply, true, {}, {}};
    case Fault::kNone:
    case Fault::kSleep:
    case Fault::kDeviceClose:
      return {answered, true, {}, {}};
    default:
      ADD_FAILURE() << "a command made a call it has no use for: " << NameOf(fault);
      return {};
  }
}

Scenario Command(const char* name, std::function<int()> command, const char* reply, int answered,
                 int otherReply) {
  Scenario scenario;
  scenario.name = name;
  scenario.script = [reply](FakePlatform& fake) { fake.ScriptReply(reply); };
  scenario.call = [command] { return Outcome{command(), false, {}, {}}; };
  // A command's later calls (the sleep, the close) change nothing, so a
  // persistent fault gives what its first failure gives.
  scenario.expected = [answered, otherReply](Fault fault, bool, bool) {
    return CommandOutcome(fault, answered, otherReply);
  };
  scenario.wipesEveryBlock = true;
  return scenario;
}

// A list of several blocks with gaps and a '~' entry, which ctrl.data
// leaves out and the snapshot keeps. Without it every line has 128 bytes,
// so that in ctrl.data a block ends with a line's LF, and elsewhere inside
// a text.
Slots ScriptedList() {
  Slots slots = {{1, "C:\\PROGRA~1\\App"}};
  for (std::uint32_t slot = 3; slot < kSlotCount; slot += 2) {
    std::string text = "C:\\entry" + std::to_string(slot);
    text.resize(126, 'x');
    slots.emplace_back(slot, text);
  }
  return slots;
}

std::vector<std::string> ScriptedEntries() {
  std::vector<std::string> texts;
  for (const auto& slot : ScriptedList()) texts.push_back(slot.second);
  return texts;
}

std::string ExportedBytes(bool omitsTilde) {
  std::string bytes;
  for (const auto& text : ScriptedEntries()) {
    if (!omitsTilde || text.find('~') == std::string::npos) bytes += text + "\r\n";
  }
  return bytes;
}

// A list call gives null, and leaves its export file as it was, when any
// step up to the file's replacement fails; a temporary name that does not
// open and a refused move are tried again, and a failed close of the
// device or of the moved file comes too late to matter.
Outcome ListOutcome(Fault fault, const std::string& file, bool omitsTilde) {
  switch (fault) {
    case Fault::kDeviceOpen:
    case Fault::kAllocation:
    case Fault::kListRequest:
    case Fault::kSystemDirectory:
    case Fault::kFileWrite:
    case Fault::kFileFlush:
    case Fault::kFileQuery:
      return {};
    case Fault::kExportCheck:  // in place, but not known to be the file written
      return {0, false, {}, {{file, ExportedBytes(omitsTilde)}}};
    case Fault::kNone:
    case Fault::kDeviceClose:
    case Fault::kFileOpen:   // of one temporary name: the next one is taken
    case Fault::kFileClose:  // after the move, of a file flushed and in place
    case Fault::kFileMove:
    case Fault::kSleep:
      return {1, false, ScriptedEntries(), {{file, ExportedBytes(omitsTilde)}}};
    default:
      ADD_FAILURE() << "a list call made a call it has no use for: " << NameOf(fault);
      return {};
  }
}

using ListCall = char*(KELVANE_CALL*)();

Scenario List(const char* name, ListCall listCall, const std::string& file, bool omitsTilde) {
  Scenario scenario;
  scenario.name = name;
  scenario.script = [](FakePlatform& fake) { fake.ScriptList(Snapshot(ScriptedList())); };
  scenario.call = [listCall] {
    char* snapshot = listCall();
    Outcome outcome{snapshot != nullptr, false, Entries(snapshot), {}};
    FreeFileList(snapshot);
    return outcome;
  };
  scenario.expected = [file, omitsTilde](Fault fault, bool persistent, bool moved) {
    const Outcome outcome = ListOutcome(fault, file, omitsTilde);
    // A retry or a step after the failure fails too: only a file already
    // in place makes a snapshot.
    return persistent && !moved ? Outcome{} : outcome;
  };
  return scenario;
}

// clang-format off
const Scenario kScenarios[] = {
    Command("OnAddDirectory", [] { return OnAddDirectory("code", "C:\\Data"); },
            reply::kAddObjectSucceeded, 1, 0),
    Command("OnDelete", [] { return OnDelete("code", "C:\\Data"); },
            reply::kDeleteObjectSucceeded, 1, 0),
    Command("OnUpdate", [] { return OnUpdate("old code", "new code", "C:\\Data"); },
            reply::kRekeySucceeded, 1, 0),
    Command("OnAddProcess", [] { return OnAddProcess("code", "C:\\App.exe"); },
            reply::kAddProcessSucceeded, 1, 0),
    Command("OnPaDelete", [] { return OnPaDelete("C:\\App.exe", "code"); },
            reply::kDeleteProcessSucceeded, 1, 2),
    Command("OnNoCtrlAdd", [] { return OnNoCtrlAdd("C:\\Temp"); },
            reply::kAddNoCtrlSucceeded, 1, 3),
    Command("OnNoCtrlDel", [] { return OnNoCtrlDel("C:\\Temp"); },
            reply::kDeleteNoCtrlSucceeded, 1, 2),
    List("AddGetFileList", AddGetFileList, "ctrl.data", true),
    List("AddGetPAFileList", AddGetPAFileList, "pactrl.data", false),
    List("AddGetNoCtrlFileList", AddGetNoCtrlFileList, "notctrl.data", false),
};
// clang-format on

// Runs one export on a fresh fake platform, with every export file as the
// previous calls left it, and checks what it left behind.
class ExportRunTest : public SystemDirectoryTest {
 protected:
  void StartRun(const Scenario& scenario) {
    fake.Reset();
    fake.SetSystemDirectory(directory);
    for (const auto& [name, bytes] : kOldFiles) Write(name, bytes);
    scenario.script(fake);
  }

  // The run's outcome is the one documented for the failure it met.
  void ExpectDocumentedOutcome(const Scenario& scenario, const Outcome& outcome,
                               bool persistent = false) {
    const Fault fault = FaultOf(fake.calls());
    SCOPED_TRACE(std::string("failure: ") + NameOf(fault));
    const Outcome expected = scenario.expected(fault, persistent, Moved());
    EXPECT_EQ(outcome.result, expected.result);
    EXPECT_EQ(SentACommand(), expected.commandSent);
    EXPECT_EQ(outcome.entries, expected.entries);
    auto expectedFiles = kOldFiles;
    for (const auto& [name, bytes] : expected.replacedFiles) expectedFiles[name] = bytes;
    // When every later call fails, the removal of a temporary fails too: it
    // stays until the next call, which removes it first; the run after the
    // sweep, with no fault, shows that it did.
    const bool leavesTemporaries = persistent && fake.Injected();
    EXPECT_EQ(ReadFiles(leavesTemporaries), expectedFiles)
        << "only a returned snapshot replaces its file";
    ExpectEachHandleClosedOnce(fake.calls());
    EXPECT_EQ(fake.OpenDevices(), 0u);
    EXPECT_EQ(fake.LiveAllocations(), 0u);
    if (scenario.wipesEveryBlock) {
      EXPECT_TRUE(EveryReleaseWiped()) << "a released block still held data";
    }
  }

 private:
  std::map<std::string, std::string> ReadFiles(bool skipTemporaries) const {
    std::map<std::string, std::string> files;
    for (const auto& name : Files()) {
      if (skipTemporaries && name.find(".tmp") != std::string::npos) continue;
      files[name] = *Read(name);
    }
    return files;
  }

  bool Moved() const {
    const auto& calls = fake.calls();
    return std::any_of(calls.begin(), calls.end(), [](const CallRecord& call) {
      return call.call == Call::kMoveFileEx && !call.failed;
    });
  }

  bool SentACommand() const {
    const auto& calls = fake.calls();
    return std::any_of(calls.begin(), calls.end(), IsCommandRequest);
  }

  bool EveryReleaseWiped() const {
    const auto& releases = fake.releases();
    return std::all_of(releases.begin(), releases.end(),
                       [](const fake::Release& release) { return release.wiped; });
  }
};

enum class Sweep { kPlatformCalls, kAllocations, kPlatformCallsOnwards, kAllocationsOnwards };

const char* NameOf(Sweep sweep) {
  static const char* const kNames[] = {"EachCall", "EachAllocation", "EveryCallOnwards",
                                       "EveryAllocationOnwards"};
  return kNames[static_cast<int>(sweep)];
}

void PrintTo(Sweep sweep, std::ostream* out) { *out << NameOf(sweep); }

bool IsPersistent(Sweep sweep) {
  return sweep == Sweep::kPlatformCallsOnwards || sweep == Sweep::kAllocationsOnwards;
}

void InjectFrom(FakePlatform& fake, Sweep sweep, int n) {
  switch (sweep) {
    case Sweep::kPlatformCalls:
      return fake.FailNthCall(n);
    case Sweep::kAllocations:
      return fake.FailNthAllocation(n);
    case Sweep::kPlatformCallsOnwards:
      return fake.FailFromNthCall(n);
    case Sweep::kAllocationsOnwards:
      return fake.FailFromNthAllocation(n);
  }
}

class FaultInjectionTest : public ExportRunTest,
                           public ::testing::WithParamInterface<std::tuple<Scenario, Sweep>> {};

TEST_P(FaultInjectionTest, EveryFailureGivesADocumentedOutcome) {
  const auto& [scenario, sweep] = GetParam();
  constexpr int kMostRuns = 1000;  // far more calls than any export makes
  for (int n = 1; n <= kMostRuns; ++n) {
    SCOPED_TRACE("run " + std::to_string(n));
    StartRun(scenario);
    InjectFrom(fake, sweep, n);
    ExpectDocumentedOutcome(scenario, scenario.call(), IsPersistent(sweep));
    if (!fake.Injected()) return;
  }
  FAIL() << "still failing after " << kMostRuns << " runs";
}

INSTANTIATE_TEST_SUITE_P(
    Exports, FaultInjectionTest,
    ::testing::Combine(::testing::ValuesIn(kScenarios),
                       ::testing::Values(Sweep::kPlatformCalls, Sweep::kAllocations,
                                         Sweep::kPlatformCallsOnwards, Sweep::kAllocationsOnwards)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
    });

// A process without a heap to allocate from: every export fails as it does
// when an allocation fails, before anything is sent or written.
class NoProcessHeapTest : public ExportRunTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(NoProcessHeapTest, FailsLikeAFailedAllocation) {
  StartRun(GetParam());
  fake.FailAll(Call::kGetProcessHeap);
  ExpectDocumentedOutcome(GetParam(), GetParam().call());
  EXPECT_EQ(Count(Call::kHeapAlloc), 0u);
}

INSTANTIATE_TEST_SUITE_P(Exports, NoProcessHeapTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
