// The fake platform for unit tests: records every call with its arguments,
// plays a scripted driver, injects failures and keeps a virtual clock.
//
// Device handles are virtual; ordinary files are real files (tests point
// the system directory at a temporary folder). Heap blocks are tracked, so
// a test can see leaks and whether a block was wiped before its release.
#ifndef KELVANE_PLATFORM_FAKE_FAKE_PLATFORM_H
#define KELVANE_PLATFORM_FAKE_FAKE_PLATFORM_H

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
  void ScriptNonce(std::uint8_t nonce) { nonces_.push_back(nonce); }
  void ScriptReply(const std::string& bytes) { replies_.push_back(bytes); }
  void ScriptList(const std::vector<std::uint8_t>& snapshot) { lists_.push_back(snapshot); }
  // Replaces the scripted driver, for example with the driver model.
  void SetDriver(Driver driver) { driver_ = std::move(driver); }
  // Runs when a device handle's life ends, for a driver that keeps state
  // per handle.
  void OnDeviceClose(std::function<void(HANDLE)> hook) { onDeviceClose_ = std::move(hook); }

  void SetSystemDirectory(const std::string& directory) { systemDirectory_ = directory; }

  // Faults. A call fails when any rule matches; numbers count from 1.
  void FailAll(Call call) { failAll_.push_back(call); }
  void FailNthCall(int n) { failNthCall_ = n; }              // heap calls not counted
  void FailNthAllocation(int n) { failNthAllocation_ = n; }  // HeapAlloc only
  // The n-th call of one kind fails; may be given for several n and kinds.
  void FailNthCallOf(Call call, int n) { failNthOf_.emplace_back(call, n); }
  bool Injected() const { return injected_; }
  // The n-th WriteFile writes only the first half of its bytes and still
  // reports success, with the count it wrote.
  void ShortenNthWrite(int n) { shortWrite_ = n; }

  // Runs during every Sleep, after the clock has advanced.
  void OnSleep(std::function<void(DWORD)> hook) { onSleep_ = std::move(hook); }
  // The output buffer of the latest DeviceIoControl.
  std::uint8_t* LastOutput() const { return lastOutput_; }

  const std::vector<CallRecord>& calls() const { return calls_; }
  std::vector<CallRecord> CallsOf(Call call) const;
  std::uint64_t clock() const { return clock_; }
  std::size_t OpenDevices() const { return openDevices_.size(); }
  std::size_t LiveAllocations() const { return liveBlocks_.size(); }
  const std::vector<Release>& releases() const { return releases_; }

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
  BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags);
  BOOL DeleteFile(LPCSTR name);

 private:
  FakePlatform() { Reset(); }
  // Records the call and decides whether it fails.
  CallRecord& Record(CallRecord record);
  BOOL ScriptedDriver(DWORD code, std::uint8_t* out, DWORD outLength, DWORD* returned);
  bool IsDevice(HANDLE handle) const;

  std::vector<CallRecord> calls_;
  std::uint64_t clock_ = 0;
  bool injected_ = false;
  int platformCalls_ = 0, allocations_ = 0;
  int failNthCall_ = 0, failNthAllocation_ = 0, shortWrite_ = 0;
  std::vector<Call> failAll_;
  std::vector<std::pair<Call, int>> failNthOf_;
  std::deque<std::uint8_t> nonces_;
  std::deque<std::string> replies_;
  std::deque<std::vector<std::uint8_t>> lists_;
  Driver driver_;
  std::function<void(DWORD)> onSleep_;
  std::function<void(HANDLE)> onDeviceClose_;
  std::uint8_t* lastOutput_ = nullptr;
  std::string systemDirectory_;
  std::vector<HANDLE> openDevices_;
  std::uintptr_t nextDevice_ = 0;
  std::vector<std::pair<void*, std::size_t>> liveBlocks_;
  std::vector<Release> releases_;
};

}  // namespace kelvane::fake

#endif  // KELVANE_PLATFORM_FAKE_FAKE_PLATFORM_H
