// The fake platform for unit tests: records every call with its arguments,
// plays a scripted driver, injects failures and keeps a virtual clock.
//
// Device handles are virtual; ordinary files are real files (tests point
// the system directory at a temporary folder). Heap blocks are tracked, so
// a test can see leaks and whether a block was wiped before its release.
#ifndef KELVANE_TESTS_SUPPORT_FAKE_FAKE_PLATFORM_H
#define KELVANE_TESTS_SUPPORT_FAKE_FAKE_PLATFORM_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "src/platform/platform.h"

namespace kelvane::fake {

enum class Call {
  kCreateFile,
  kDeviceIoControl,
  kCloseHandle,
  kSleep,
  kGetSystemDirectory,
  kWriteFile,
  kFlushFileBuffers,
  kGetFileInformation,
  kMoveFileEx,
  kDeleteFile,
  kGetProcessHeap,
  kHeapAlloc,
  kHeapFree,
};

// GetProcessHeap, HeapAlloc and HeapFree.
inline bool IsHeapCall(Call call) {
  return call == Call::kGetProcessHeap || call == Call::kHeapAlloc || call == Call::kHeapFree;
}

struct CallRecord {
  explicit CallRecord(Call kind) : call(kind) {}

  Call call;
  std::uint64_t clock = 0;  // virtual milliseconds when the call was made
  bool failed = false;      // a failure was injected into this call
  HANDLE handle = nullptr;  // acted on; for CreateFileA the handle returned
  std::string path;         // CreateFileA, MoveFileExA (source), DeleteFileA
  std::string target;       // MoveFileExA
  DWORD access = 0, share = 0, disposition = 0, flags = 0;  // flags: also HeapAlloc
  bool securityAttributes = false, templateFile = false, overlapped = false;
  DWORD code = 0;                   // DeviceIoControl
  std::vector<std::uint8_t> input;  // DeviceIoControl, WriteFile
  bool inputNull = true, outputNull = true;
  DWORD inputLength = 0, outputLength = 0;
  DWORD milliseconds = 0;  // Sleep
  std::size_t bytes = 0;   // HeapAlloc, HeapFree
};

// The driver behind the fake device: answers one exchange. Return 0 to fail
// the request. `out` is null when the caller passed no output buffer.
using Driver = std::function<BOOL(HANDLE device, DWORD code, const std::uint8_t* in, DWORD inLength,
                                  std::uint8_t* out, DWORD outLength, DWORD* returned)>;

struct Release {
  std::size_t bytes;
  bool wiped;  // every byte was zero when the block was released
};

class FakePlatform {
 public:
  static FakePlatform& Instance();

  // Back to the state at load: no calls, no script, no faults, clock 0,
  // the scripted driver in place, the system directory unset.
  void Reset();

  // The scripted driver, in place after Reset: a nonce request answers the
  // next scripted nonce (0x2A when none is left); a command request copies
  // the next scripted reply, up to the output length (nothing when none is
  // left); a list request copies the next scripted snapshot.
  void ScriptNonce(std::uint8_t nonce) { state_.nonces.push_back(nonce); }
  void ScriptReply(const std::string& bytes) { state_.replies.push_back(bytes); }
  void ScriptList(const std::vector<std::uint8_t>& snapshot) {
    state_.lists.emplace_back(reinterpret_cast<const char*>(snapshot.data()), snapshot.size());
  }
  // Replaces the scripted driver, for example with the driver model.
  void SetDriver(Driver driver) { state_.driver = std::move(driver); }
  // Runs when a device handle's life ends, for a driver that keeps state
  // per handle.
  void OnDeviceClose(std::function<void(HANDLE)> hook) { state_.onDeviceClose = std::move(hook); }

  void SetSystemDirectory(const std::string& directory) { state_.systemDirectory = directory; }

  // Faults. A call fails when any rule matches; numbers count from 1.
  void FailAll(Call call) { state_.failAll.push_back(call); }
  void FailNthCall(int n) { state_.failNthCall = n; }              // heap calls not counted
  void FailNthAllocation(int n) { state_.failNthAllocation = n; }  // HeapAlloc only
  // Persistent faults: the n-th call and every one after it fail, as when
  // a resource runs out and stays out.
  void FailFromNthCall(int n) {
    FailNthCall(n);
    state_.persistent = true;
  }
  void FailFromNthAllocation(int n) {
    FailNthAllocation(n);
    state_.persistent = true;
  }
  // The n-th call of one kind fails; may be given for several n and kinds.
  void FailNthCallOf(Call call, int n) { state_.failNthOf.emplace_back(call, n); }
  bool Injected() const { return state_.injected; }
  // The n-th WriteFile writes only the first half of its bytes and still
  // reports success, with the count it wrote.
  void ShortenNthWrite(int n) { state_.shortWrite = n; }

  // Runs during every Sleep, after the clock has advanced.
  void OnSleep(std::function<void(DWORD)> hook) { state_.onSleep = std::move(hook); }
  // Runs before every FlushFileBuffers or MoveFileExA (`call`) reaches the
  // files, as another process might act just then.
  void Before(Call call, std::function<void()> hook) { state_.before = {call, std::move(hook)}; }
  // Runs after every MoveFileExA that succeeded, as another process might
  // act just then.
  void AfterMove(std::function<void()> hook) { state_.afterMove = std::move(hook); }
  // Runs on what every GetFileInformationByHandle that succeeded reports,
  // with the path its handle was opened by: two files may be made to look
  // alike, as another volume's file, or a new file where a removed one
  // stood, may look on Windows.
  using InformationHook = std::function<void(const std::string& openedAs,
                                             BY_HANDLE_FILE_INFORMATION* information)>;
  void OnFileInformation(InformationHook hook) { state_.onFileInformation = std::move(hook); }
  // The output buffer of the latest DeviceIoControl.
  std::uint8_t* LastOutput() const { return state_.lastOutput; }

  const std::vector<CallRecord>& calls() const { return state_.calls; }
  std::vector<CallRecord> CallsOf(Call call) const;
  std::uint64_t clock() const { return state_.clock; }
  std::size_t OpenDevices() const { return state_.openDevices.size(); }
  std::size_t LiveAllocations() const { return state_.liveBlocks.size(); }
  const std::vector<Release>& releases() const { return state_.releases; }

  // The entry points behind the Win32 names.
  HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes,
                    DWORD disposition, DWORD flags, HANDLE templateFile);
  BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inLength, LPVOID out,
                       DWORD outLength, LPDWORD returned, OVERLAPPED* overlapped);
  BOOL CloseHandle(HANDLE handle);
  void Sleep(DWORD milliseconds);
  UINT GetSystemDirectory(LPSTR buffer, UINT size);
  HANDLE GetProcessHeap();
  LPVOID HeapAlloc(DWORD flags, SIZE_T bytes);
  BOOL HeapFree(LPVOID memory);
  BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD written);
  BOOL FlushFileBuffers(HANDLE file);
  BOOL GetFileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
  BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags);
  BOOL DeleteFile(LPCSTR name);

 private:
  FakePlatform() { Reset(); }
  // Records the call and decides whether it fails.
  CallRecord& Record(CallRecord record);
  // The calls of that kind recorded so far.
  int CountOf(Call call) const;
  void RunBefore(Call call);
  BOOL ScriptedDriver(DWORD code, std::uint8_t* out, DWORD outLength, DWORD* returned);
  bool IsDevice(HANDLE handle) const;
  // The path of the latest CreateFileA that gave `handle`.
  std::string OpenedAs(HANDLE handle) const;

  // Everything the fake keeps between calls; Reset replaces it whole.
  struct State {
    std::vector<CallRecord> calls;
    std::uint64_t clock = 0;
    bool injected = false;
    int platformCalls = 0, allocations = 0;
    int failNthCall = 0, failNthAllocation = 0, shortWrite = 0;
    bool persistent = false;  // the n-th and every later call fail, not the n-th alone
    std::vector<Call> failAll;
    std::vector<std::pair<Call, int>> failNthOf;
    std::deque<std::uint8_t> nonces;
    std::deque<std::string> replies;
    std::deque<std::string> lists;
    Driver driver;
    std::function<void(DWORD)> onSleep;
    std::pair<Call, std::function<void()>> before;
    std::function<void()> afterMove;
    InformationHook onFileInformation;
    std::function<void(HANDLE)> onDeviceClose;
    std::uint8_t* lastOutput = nullptr;
    std::string systemDirectory;
    std::vector<HANDLE> openDevices;
    std::uintptr_t nextDevice = 0;
    std::vector<std::pair<void*, std::size_t>> liveBlocks;
    std::vector<Release> releases;
  };

  // Records the call; `failure` when a fault is injected into it, else
  // what `forward` gives.
  template <typename Result, typename Forward>
  Result RecordThen(CallRecord record, Result failure, const Forward& forward) {
    return Record(std::move(record)).failed ? failure : forward();
  }

  State state_;
};

}  // namespace kelvane::fake

#endif  // KELVANE_TESTS_SUPPORT_FAKE_FAKE_PLATFORM_H
