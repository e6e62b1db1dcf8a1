#include "tests/support/fake/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/platform/host_files.h"
#include "wire/control_codes.h"

namespace kelvane::fake {
namespace {

constexpr std::uintptr_t kFirstDevice = 0x40000000u;
char fakeHeap;

}  // namespace

FakePlatform& FakePlatform::Instance() {
  static FakePlatform* platform = new FakePlatform();  // outlives every static destructor
  return *platform;
}

void FakePlatform::Reset() {
  for (auto& block : state_.liveBlocks) std::free(block.first);
  state_ = State{};
  state_.driver = [this](HANDLE, DWORD code, const std::uint8_t*, DWORD, std::uint8_t* out,
                         DWORD outLength, DWORD* returned) {
    return ScriptedDriver(code, out, outLength, returned);
  };
}

std::vector<CallRecord> FakePlatform::CallsOf(Call call) const {
  std::vector<CallRecord> matching;
  std::copy_if(state_.calls.begin(), state_.calls.end(), std::back_inserter(matching),
               [call](const CallRecord& record) { return record.call == call; });
  return matching;
}

int FakePlatform::CountOf(Call call) const {
  return static_cast<int>(
      std::count_if(state_.calls.begin(), state_.calls.end(),
                    [call](const CallRecord& record) { return record.call == call; }));
}

CallRecord& FakePlatform::Record(CallRecord record) {
  record.clock = state_.clock;
  bool fail =
      std::find(state_.failAll.begin(), state_.failAll.end(), record.call) != state_.failAll.end();
  const int nthOfKind = 1 + CountOf(record.call);
  fail = fail || std::find(state_.failNthOf.begin(), state_.failNthOf.end(),
                           std::make_pair(record.call, nthOfKind)) != state_.failNthOf.end();
  const auto reaches = [this](int count, int n) {
    return n != 0 && (state_.persistent ? count >= n : count == n);
  };
  if (record.call == Call::kHeapAlloc) {
    fail = fail || reaches(++state_.allocations, state_.failNthAllocation);
  } else if (!IsHeapCall(record.call)) {
    fail = fail || reaches(++state_.platformCalls, state_.failNthCall);
  }
  record.failed = fail;
  state_.injected = state_.injected || fail;
  state_.calls.push_back(std::move(record));
  return state_.calls.back();
}

bool FakePlatform::IsDevice(HANDLE handle) const {
  return reinterpret_cast<std::uintptr_t>(handle) >= kFirstDevice && handle != INVALID_HANDLE_VALUE;
}

BOOL FakePlatform::ScriptedDriver(DWORD code, std::uint8_t* out, DWORD outLength, DWORD* returned) {
  std::string bytes;
  if (MakesExchange(code, Exchange::kNonce)) {
    bytes.assign(1, static_cast<char>(state_.nonces.empty() ? 0x2A : state_.nonces.front()));
    if (!state_.nonces.empty()) state_.nonces.pop_front();
  } else if (MakesExchange(code, Exchange::kList)) {
    if (!state_.lists.empty()) {
      bytes = std::move(state_.lists.front());
      state_.lists.pop_front();
    }
  } else if (!state_.replies.empty()) {
    bytes = state_.replies.front();
    state_.replies.pop_front();
  }
  const DWORD length = std::min<DWORD>(outLength, static_cast<DWORD>(bytes.size()));
  if (out != nullptr) std::memcpy(out, bytes.data(), length);
  if (returned != nullptr) *returned = length;
  return 1;
}

HANDLE FakePlatform::CreateFile(LPCSTR name, DWORD access, DWORD share,
                                SECURITY_ATTRIBUTES* attributes, DWORD disposition, DWORD flags,
                                HANDLE templateFile) {
  CallRecord record(Call::kCreateFile);
  record.path = name != nullptr ? name : "";
  record.access = access;
  record.share = share;
  record.disposition = disposition;
  record.flags = flags;
  record.securityAttributes = attributes != nullptr;
  record.templateFile = templateFile != nullptr;
  CallRecord& call = Record(std::move(record));
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (call.failed) {
    // stays invalid
  } else if (call.path == kControlDeviceName) {
    handle = reinterpret_cast<HANDLE>(kFirstDevice + state_.nextDevice++);
    state_.openDevices.push_back(handle);
  } else if (call.path.rfind("\\\\.\\", 0) != 0) {
    handle = host::OpenFile(call.path.c_str(), access, share, disposition);
  }
  call.handle = handle;
  return handle;
}

BOOL FakePlatform::DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inLength, LPVOID out,
                                   DWORD outLength, LPDWORD returned, OVERLAPPED* overlapped) {
  CallRecord record(Call::kDeviceIoControl);
  record.handle = device;
  record.code = code;
  record.inputNull = in == nullptr;
  record.outputNull = out == nullptr;
  record.inputLength = inLength;
  record.outputLength = outLength;
  record.overlapped = overlapped != nullptr;
  if (in != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    record.input.assign(bytes, bytes + inLength);
  }
  const bool failed = Record(std::move(record)).failed;
  state_.lastOutput = static_cast<std::uint8_t*>(out);
  if (returned != nullptr) *returned = 0;
  const bool open = std::find(state_.openDevices.begin(), state_.openDevices.end(), device) !=
                    state_.openDevices.end();
  if (failed || !open) return 0;
  return state_.driver(device, code, static_cast<const std::uint8_t*>(in), inLength,
                       static_cast<std::uint8_t*>(out), outLength, returned);
}

BOOL FakePlatform::CloseHandle(HANDLE handle) {
  CallRecord record(Call::kCloseHandle);
  record.handle = handle;
  const bool failed = Record(std::move(record)).failed;
  if (IsDevice(handle)) {
    auto open = std::find(state_.openDevices.begin(), state_.openDevices.end(), handle);
    if (open == state_.openDevices.end()) return 0;
    state_.openDevices.erase(open);  // a failed close still ends the handle's life, as on Windows
    if (state_.onDeviceClose) state_.onDeviceClose(handle);
    return failed ? 0 : 1;
  }
  const BOOL closed = host::CloseFile(handle);
  return failed ? 0 : closed;
}

void FakePlatform::Sleep(DWORD milliseconds) {
  CallRecord record(Call::kSleep);
  record.milliseconds = milliseconds;
  if (Record(std::move(record)).failed) return;  // woke early
  state_.clock += milliseconds;
  if (state_.onSleep) state_.onSleep(milliseconds);
}

UINT FakePlatform::GetSystemDirectory(LPSTR buffer, UINT size) {
  if (Record(CallRecord(Call::kGetSystemDirectory)).failed || state_.systemDirectory.empty())
    return 0;
  const UINT length = static_cast<UINT>(state_.systemDirectory.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, state_.systemDirectory.c_str(), length + 1);
  return length;
}

HANDLE FakePlatform::GetProcessHeap() {
  return RecordThen(CallRecord(Call::kGetProcessHeap), HANDLE{nullptr},
                    [] { return static_cast<HANDLE>(&fakeHeap); });
}

LPVOID FakePlatform::HeapAlloc(DWORD flags, SIZE_T bytes) {
  CallRecord record(Call::kHeapAlloc);
  record.bytes = bytes;
  record.flags = flags;
  if (Record(std::move(record)).failed) return nullptr;
  void* memory = std::malloc(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) return nullptr;
  // Garbage unless zeroed memory is asked for, as a real heap may give.
  std::memset(memory, (flags & HEAP_ZERO_MEMORY) != 0 ? 0 : 0xA5, bytes);
  state_.liveBlocks.emplace_back(memory, bytes);
  return memory;
}

BOOL FakePlatform::HeapFree(LPVOID memory) {
  auto block = std::find_if(state_.liveBlocks.begin(), state_.liveBlocks.end(),
                            [memory](const auto& live) { return live.first == memory; });
  if (block == state_.liveBlocks.end()) std::abort();  // never allocated, or released twice
  CallRecord record(Call::kHeapFree);
  record.bytes = block->second;
  Record(std::move(record));
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  const bool wiped =
      std::all_of(bytes, bytes + block->second, [](std::uint8_t b) { return b == 0; });
  state_.releases.push_back({block->second, wiped});
  state_.liveBlocks.erase(block);
  std::free(memory);
  return 1;
}

void FakePlatform::RunBefore(Call call) {
  if (state_.before.second && state_.before.first == call) state_.before.second();
}

BOOL FakePlatform::WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD written) {
  CallRecord record(Call::kWriteFile);
  record.handle = file;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  record.input.assign(bytes, bytes + length);
  if (written != nullptr) *written = 0;
  return RecordThen(std::move(record), BOOL{0}, [&] {
    const bool shortened = CountOf(Call::kWriteFile) == state_.shortWrite;
    return host::WriteToFile(file, buffer, shortened ? length / 2 : length, written);
  });
}

BOOL FakePlatform::FlushFileBuffers(HANDLE file) {
  CallRecord record(Call::kFlushFileBuffers);
  record.handle = file;
  return RecordThen(std::move(record), BOOL{0}, [&] {
    RunBefore(Call::kFlushFileBuffers);
    return host::FlushFile(file);
  });
}

std::string FakePlatform::OpenedAs(HANDLE handle) const {
  const auto opened = std::find_if(state_.calls.rbegin(), state_.calls.rend(), [&](const auto& call) {
    return call.call == Call::kCreateFile && call.handle == handle;
  });
  return opened != state_.calls.rend() ? opened->path : "";
}

BOOL FakePlatform::GetFileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  CallRecord record(Call::kGetFileInformation);
  record.handle = file;
  return RecordThen(std::move(record), BOOL{0}, [&] {
    const BOOL told = host::FileInformation(file, information);
    if (told != 0 && state_.onFileInformation) state_.onFileInformation(OpenedAs(file), information);
    return told;
  });
}

BOOL FakePlatform::MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
  CallRecord record(Call::kMoveFileEx);
  record.path = from;
  record.target = to;
  record.flags = flags;
  return RecordThen(std::move(record), BOOL{0}, [&] {
    RunBefore(Call::kMoveFileEx);
    const BOOL moved = host::RenameFile(from, to, flags);
    if (moved != 0 && state_.afterMove) state_.afterMove();
    return moved;
  });
}

BOOL FakePlatform::DeleteFile(LPCSTR name) {
  CallRecord record(Call::kDeleteFile);
  record.path = name;
  return RecordThen(std::move(record), BOOL{0}, [&] { return host::RemoveFile(name); });
}

}  // namespace kelvane::fake

using kelvane::fake::FakePlatform;

namespace kelvane::platform {

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  return FakePlatform::Instance().CreateFile(fileName, desiredAccess, shareMode, securityAttributes,
                                             creationDisposition, flagsAndAttributes, templateFile);
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped) {
  return FakePlatform::Instance().DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize,
                                                  outBuffer, outBufferSize, bytesReturned,
                                                  overlapped);
}

BOOL CloseHandle(HANDLE handle) { return FakePlatform::Instance().CloseHandle(handle); }
void Sleep(DWORD milliseconds) { FakePlatform::Instance().Sleep(milliseconds); }
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return FakePlatform::Instance().GetSystemDirectory(buffer, size);
}
HANDLE GetProcessHeap() { return FakePlatform::Instance().GetProcessHeap(); }
LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
  return FakePlatform::Instance().HeapAlloc(flags, bytes);
}
BOOL HeapFree(HANDLE, DWORD, LPVOID memory) { return FakePlatform::Instance().HeapFree(memory); }
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED*) {
  return FakePlatform::Instance().WriteFile(file, buffer, bytesToWrite, bytesWritten);
}
BOOL FlushFileBuffers(HANDLE file) { return FakePlatform::Instance().FlushFileBuffers(file); }

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return FakePlatform::Instance().GetFileInformation(file, information);
}
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return FakePlatform::Instance().MoveFileEx(existingFileName, newFileName, flags);
}
BOOL DeleteFileA(LPCSTR fileName) { return FakePlatform::Instance().DeleteFile(fileName); }

}  // namespace kelvane::platform
