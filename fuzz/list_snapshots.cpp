// Any list the driver may deliver: the input is the start of the 131072
// bytes it writes (the rest stays zero), slots without a NUL included.
// The access calls must count and hand out exactly its entries, each at the
// start of its own slot, reading nothing past the list's end. The list
// call, picked by the input's length modulo three (zeros at the end change
// the call, not the list), must return the list, cut only at the last byte
// of a slot without a NUL (which leaves what the access calls see
// unchanged), and its export file must hold exactly the entries' lines.
// Buffers of a list's size are kept for the whole run: each allocated
// afresh is memory mapped anew, which would cost most of an input's time.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "kelvane.h"
#include "wire/control_codes.h"

namespace kelvane::fuzz {
namespace {

struct ListCall {
  char* (*run)();
  const char* file;
  bool omitsTilde;
};

constexpr ListCall kListCalls[] = {
    {AddGetFileList, "ctrl.data", true},
    {AddGetPAFileList, "pactrl.data", false},
    {AddGetNoCtrlFileList, "notctrl.data", false},
};

// The system directory: a folder of its own, in memory where there is one,
// since every input writes three files. Removed at exit.
class SystemDirectory {
 public:
  SystemDirectory() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    path_ = std::string(base) + "/kelvane-fuzz-XXXXXX";
    Check(mkdtemp(path_.data()) != nullptr, "a temporary folder is made");
  }
  ~SystemDirectory() { std::filesystem::remove_all(path_); }
  SystemDirectory(const SystemDirectory&) = delete;
  SystemDirectory& operator=(const SystemDirectory&) = delete;

  static const std::string& Path() {
    static const SystemDirectory directory;
    return directory.path_;
  }

 private:
  std::string path_;
};

void ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  bytes->resize(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
  file.seekg(0).read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

// The slots holding an entry, in order.
std::vector<std::uint32_t> EntrySlots(const char* snapshot) {
  std::vector<std::uint32_t> slots;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (snapshot[slot * kSlotLength] != '\0') slots.push_back(slot);
  }
  return slots;
}

// Counting and fetching by position give the entries of `snapshot`, and
// the empty text for every other position.
void CheckAccess(const char* snapshot) {
  const std::vector<std::uint32_t> slots = EntrySlots(snapshot);
  const int count = static_cast<int>(slots.size());
  Check(GetFileListSize(snapshot) == count, "the count is the number of entries");
  // Every position of a short list; of a long one the first and last 32
  // and one in 16 between, as each fetch walks the list from its start.
  for (int position = 0; position < count; ++position) {
    const bool checked = position < 32 || position >= count - 32 || position % 16 == 0;
    if (!checked) continue;
    Check(GetFileInFileList(snapshot, position) == snapshot + slots[position] * kSlotLength,
          "an entry is its slot");
  }
  const char* empty = GetFileInFileList(nullptr, 0);
  Check(empty[0] == '\0', "the empty text is empty");
  Check(GetFileInFileList(snapshot, count) == empty, "past the last entry is the empty text");
  Check(GetFileInFileList(snapshot, -1) == empty, "a negative position is the empty text");
}

// The lines the export file of `list` holds; each slot of it has a NUL.
void ExportedLines(const std::vector<char>& list, bool omitsTilde, std::string* lines) {
  lines->clear();
  for (const std::uint32_t slot : EntrySlots(list.data())) {
    const char* text = list.data() + slot * kSlotLength;
    const std::size_t length = std::strlen(text);
    if (omitsTilde && std::memchr(text, '~', length) != nullptr) continue;
    lines->append(text, length).append("\r\n");
  }
}

void CheckListCall(const ListCall& call, const std::vector<std::uint8_t>& delivered,
                   const std::vector<char>& mended) {
  FakePlatform& fake = FakePlatform::Instance();
  fake.Reset();
  fake.SetSystemDirectory(SystemDirectory::Path());
  // The driver answers the list request from the input's own buffer: a
  // scripted list would be one more copy of the list's size.
  fake.SetDriver([&delivered](HANDLE, DWORD, const std::uint8_t*, DWORD, std::uint8_t* out,
                              DWORD outLength, DWORD* returned) {
    const DWORD length = std::min<DWORD>(outLength, static_cast<DWORD>(delivered.size()));
    if (out != nullptr) std::memcpy(out, delivered.data(), length);
    *returned = length;
    return BOOL{1};
  });
  char* snapshot = call.run();
  Check(snapshot != nullptr, "a delivered list is returned");
  Check(std::memcmp(snapshot, mended.data(), kSnapshotLength) == 0,
        "the list is returned as delivered, each slot without a NUL cut at its last byte");
  // Both texts are kept for the whole run, as the lists are.
  static std::string exported;
  static std::string expected;
  ReadFile(SystemDirectory::Path() + "/" + call.file, &exported);
  ExportedLines(mended, call.omitsTilde, &expected);
  Check(exported == expected, "the export file holds the entries' lines");
  FreeFileList(snapshot);
  CheckNothingLeft(fake);
  // What the fake recorded is released within the input, so that libFuzzer
  // sees as many frees as allocations and leaves its leak check alone.
  fake.Reset();
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  using namespace kelvane::fuzz;
  static std::vector<std::uint8_t> delivered(kSnapshotLength);
  const std::size_t used = std::min<std::size_t>(size, kSnapshotLength);
  std::memcpy(delivered.data(), data, used);
  std::memset(delivered.data() + used, 0, kSnapshotLength - used);

  // The bytes as delivered, in a block of exactly the snapshot's size, so
  // that a read past its end is caught.
  static std::vector<char> raw(kSnapshotLength);
  std::memcpy(raw.data(), delivered.data(), kSnapshotLength);
  CheckAccess(raw.data());

  static std::vector<char> mended(kSnapshotLength);
  mended = raw;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
    char* bytes = mended.data() + slot * kSlotLength;
    if (std::memchr(bytes, '\0', kSlotLength) == nullptr) bytes[kSlotLength - 1] = '\0';
  }
  CheckListCall(kListCalls[size % 3], delivered, mended);
  return 0;
}
