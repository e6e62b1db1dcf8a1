#include "src/platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/platform/host_files.h"
#include "wire/control_codes.h"

namespace kelvane::fake {
namespace {

// Device handles count up from here and are not reused before Reset. IsDevice knows them by value
// alone, even after they are closed, which relies on host file handles lying below this value.
constexpr std::uintptr_t kFirstDevice = 0x40000000u;
// Only its address is used, as a process heap handle that is not null.
char fakeHeap;

}  // namespace

FakePlatform& FakePlatform::Instance() {
  static FakePlatform* platform = new FakePlatform();  // outlives every static destructor
  return *platform;
}

void FakePlatform::Reset() {
  calls_.clear();
  clock_ = 0;
  injected_ = false;
  platformCalls_ = allocations_ = 0;
  failNthCall_ = failNthAllocation_ = shortWrite_ = 0;
  failAll_.clear();
  failNthOf_.clear();
  nonces_.clear();
  replies_.clear();
  lists_.clear();
  driver_ = [this](HANDLE, DWORD code, const std::uint8_t*, DWORD, std::uint8_t* out,
                   DWORD outLength,
                   DWORD* returned) { return ScriptedDriver(code, out, outLength, returned); };
  onSleep_ = nullptr;
  onDeviceClose_ = nullptr;
  lastOutput_ = nullptr;
  systemDirectory_.clear();
  openDevices_.clear();
  for (auto& block : liveBlocks_) std::free(block.first);
  liveBlocks_.clear();
  releases_.clear();
}

std::vector<CallRecord> FakePlatform::CallsOf(Call call) const {
  std::vector<CallRecord> matching;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
               [call](const CallRecord& record) { return record.call == call; });
  return matching;
}

CallRecord& FakePlatform::Record(CallRecord record) {
  record.clock = clock_;
  bool fail = std::find(failAll_.begin(), failAll_.end(), record.call) != failAll_.end();
  const auto sameKind = [&record](const CallRecord& earlier) {
    return earlier.call == record.call;
  };
  const int nthOfKind = 1 + static_cast<int>(std::count_if(calls_.begin(), calls_.end(), sameKind));
  fail = fail || std::find(failNthOf_.begin(), failNthOf_.end(),
                           std::make_pair(record.call, nthOfKind)) != failNthOf_.end();
  if (record.call == Call::kHeapAlloc) {
    fail = fail || ++allocations_ == failNthAllocation_;
  } else if (!IsHeapCall(record.call)) {
    fail = fail || ++platformCalls_ == failNthCall_;
  }
  record.failed = fail;
  injected_ = injected_ || fail;
  calls_.push_back(std::move(record));
  return calls_.back();
}

bool FakePlatform::IsDevice(HANDLE handle) const {
  // INVALID_HANDLE_VALUE has all bits set and so lies above kFirstDevice; it has to be ruled out
  // by name.
  return reinterpret_cast<std::uintptr_t>(handle) >= kFirstDevice && handle != INVALID_HANDLE_VALUE;
}

BOOL FakePlatform::ScriptedDriver(DWORD code, std::uint8_t* out, DWORD outLength, DWORD* returned) {
  std::string bytes;
  if (MakesExchange(code, Exchange::kNonce)) {
    bytes.assign(1, static_cast<char>(nonces_.empty() ? 0x2A : nonces_.front()));
    if (!nonces_.empty()) nonces_.pop_front();
  } else if (MakesExchange(code, Exchange::kList)) {
    if (!lists_.empty()) bytes.assign(lists_.front().begin(), lists_.front().end());
    if (!lists_.empty()) lists_.pop_front();
  } else if (!replies_.empty()) {
    bytes = replies_.front();
    replies_.pop_front();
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
    handle = reinterpret_cast<HANDLE>(kFirstDevice + nextDevice_++);
    openDevices_.push_back(handle);
  } else if (call.path.rfind("\\\\.\\", 0) != 0) {
    handle = host::OpenFile(call.path.c_str(), access, disposition);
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
  lastOutput_ = static_cast<std::uint8_t*>(out);
  if (returned != nullptr) *returned = 0;
  const bool open =
      std::find(openDevices_.begin(), openDevices_.end(), device) != openDevices_.end();
  if (failed || !open) return 0;
  return driver_(device, code, static_cast<const std::uint8_t*>(in), inLength,
                 static_cast<std::uint8_t*>(out), outLength, returned);
}

BOOL FakePlatform::CloseHandle(HANDLE handle) {
  CallRecord record(Call::kCloseHandle);
  record.handle = handle;
  const bool failed = Record(std::move(record)).failed;
  if (IsDevice(handle)) {
    auto open = std::find(openDevices_.begin(), openDevices_.end(), handle);
    if (open == openDevices_.end()) return 0;
    openDevices_.erase(open);  // a failed close still ends the handle's life, as on Windows
    if (onDeviceClose_) onDeviceClose_(handle);
    return failed ? 0 : 1;
  }
  const BOOL closed = host::CloseFile(handle);
  return failed ? 0 : closed;
}

void FakePlatform::Sleep(DWORD milliseconds) {
  CallRecord record(Call::kSleep);
  record.milliseconds = milliseconds;
  if (Record(std::move(record)).failed) return;  // woke early
  clock_ += milliseconds;
  if (onSleep_) onSleep_(milliseconds);
}

UINT FakePlatform::GetSystemDirectory(LPSTR buffer, UINT size) {
  if (Record(CallRecord(Call::kGetSystemDirectory)).failed || systemDirectory_.empty()) return 0;
  const UINT length = static_cast<UINT>(systemDirectory_.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, systemDirectory_.c_str(), length + 1);
  return length;
}

HANDLE FakePlatform::GetProcessHeap() {
  return Record(CallRecord(Call::kGetProcessHeap)).failed ? nullptr : &fakeHeap;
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
  liveBlocks_.emplace_back(memory, bytes);
  return memory;
}

BOOL FakePlatform::HeapFree(LPVOID memory) {
  auto block = std::find_if(liveBlocks_.begin(), liveBlocks_.end(),
                            [memory](const auto& live) { return live.first == memory; });
  if (block == liveBlocks_.end()) std::abort();  // never allocated, or released twice
  CallRecord record(Call::kHeapFree);
  record.bytes = block->second;
  Record(std::move(record));
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  const bool wiped =
      std::all_of(bytes, bytes + block->second, [](std::uint8_t b) { return b == 0; });
  releases_.push_back({block->second, wiped});
  liveBlocks_.erase(block);
  std::free(memory);
  return 1;
}

BOOL FakePlatform::WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD written) {
  CallRecord record(Call::kWriteFile);
  record.handle = file;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  record.input.assign(bytes, bytes + length);
  if (written != nullptr) *written = 0;
  if (Record(std::move(record)).failed) return 0;
  if (static_cast<int>(CallsOf(Call::kWriteFile).size()) == shortWrite_) length /= 2;
  return host::WriteToFile(file, buffer, length, written);
}

BOOL FakePlatform::FlushFileBuffers(HANDLE file) {
  CallRecord record(Call::kFlushFileBuffers);
  record.handle = file;
  if (Record(std::move(record)).failed) return 0;
  return host::FlushFile(file);
}

BOOL FakePlatform::MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
  CallRecord record(Call::kMoveFileEx);
  record.path = from;
  record.target = to;
  record.flags = flags;
  if (Record(std::move(record)).failed) return 0;
  return host::RenameFile(from, to, flags);
}

BOOL FakePlatform::DeleteFile(LPCSTR name) {
  CallRecord record(Call::kDeleteFile);
  record.path = name;
  if (Record(std::move(record)).failed) return 0;
  return host::RemoveFile(name);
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
// The heap handle is dropped: all blocks share one list, whatever handle the caller passes.
LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
  return FakePlatform::Instance().HeapAlloc(flags, bytes);
}
BOOL HeapFree(HANDLE, DWORD, LPVOID memory) { return FakePlatform::Instance().HeapFree(memory); }
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED*) {
  return FakePlatform::Instance().WriteFile(file, buffer, bytesToWrite, bytesWritten);
}
BOOL FlushFileBuffers(HANDLE file) { return FakePlatform::Instance().FlushFileBuffers(file); }
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return FakePlatform::Instance().MoveFileEx(existingFileName, newFileName, flags);
}
BOOL DeleteFileA(LPCSTR fileName) { return FakePlatform::Instance().DeleteFile(fileName); }

}  // namespace kelvane::platform
