// The three list calls: the exchange, the snapshot returned and the bytes of
// the export file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/channel/device.h"
#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::Bytes;
using testing::Entries;
using testing::Slots;
using testing::Snapshot;
using testing::SystemDirectoryTest;

using ListCall = char*(KELVANE_CALL*)();

struct ListExport {
  ListCall call;
  const char* fileName;
  std::uint32_t code;
};

constexpr ListExport kObjects = {AddGetFileList, "ctrl.data", 0x12340052u};
constexpr ListExport kProcesses = {AddGetPAFileList, "pactrl.data", 0x1234008Au};
constexpr ListExport kNoCtrl = {AddGetNoCtrlFileList, "notctrl.data", 0x1234008Eu};
constexpr ListExport kAllLists[] = {kObjects, kProcesses, kNoCtrl};

// Every slot filled with a different 255-byte text.
Slots FullList() {
  Slots slots;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
    std::string text = "C:\\entry" + std::to_string(slot) + "\\";
    // Cut or filled to 255 bytes, which leaves the slot's last byte for the NUL. The fill letter
    // repeats after 26 slots, but the slot number keeps the texts different: slot 27 gives
    // "C:\entry27\" and then only 'b'.
    text.resize(kSlotLength - 1, static_cast<char>('a' + slot % 26));
    slots.emplace_back(slot, text);
  }
  return slots;
}

// Slot numbers are dropped and the order kept, so the result matches the entries by position only
// if the slots are listed in ascending order.
std::vector<std::string> TextsOf(const Slots& slots) {
  std::vector<std::string> texts;
  for (const auto& slot : slots) texts.push_back(slot.second);
  return texts;
}

// The last line ends with CR LF too, and no texts give an empty file rather than an empty line.
std::string Lines(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const auto& text : texts) bytes += text + "\r\n";
  return bytes;
}

// '~' is the byte 0x7E. An entry with that byte before its NUL is left out of ctrl.data but stays
// in the snapshot; the other two files keep it.
const std::string kTildePath = "C:\\PROGRA~1\\App";
const std::string kGbkTrail7E = "D:\\\x81\x7E\\x";      // a double-byte character ending in 0x7E
const std::string kGbkPath = "D:\\\xCE\xC4\xBC\xFE\\";  // D:\文件\ .

struct ExportCase {
  const char* name;
  ListExport list;
  Slots slots;
  std::string file;                  // the export file's bytes
  std::vector<std::string> entries;  // the snapshot's entries, by position
};

class ExportTest : public SystemDirectoryTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, WritesEachEntryAndCrLfAndReturnsTheWholeList) {
  const ExportCase& c = GetParam();
  fake.ScriptList(Snapshot(c.slots));
  char* snapshot = c.list.call();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(Read(c.list.fileName), c.file);
  EXPECT_EQ(Files(), std::vector<std::string>{c.list.fileName}) << "only the export file is left";
  EXPECT_EQ(Entries(snapshot), c.entries);
  FreeFileList(snapshot);
}

// A tilde shortens only the objects' file, and the search goes by bytes, so a GBK trail byte 0x7E
// counts as one, while a tilde behind the NUL does not. Texts are written in binary: "a\nb"
// becomes the five bytes "a\nb\r\n", with no CR added before the inner LF. A slot of 256 bytes
// without a NUL gives a text of 255, and the entry after it is still found.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExportTest,
    ::testing::Values(
        ExportCase{"NoEntriesGiveAnEmptyFile", kObjects, {}, "", {}},
        ExportCase{"ObjectsAAndB", kObjects, {{0, "A"}, {1, "B"}}, "A\r\nB\r\n", {"A", "B"}},
        ExportCase{"ProcessesAAndB", kProcesses, {{0, "A"}, {1, "B"}}, "A\r\nB\r\n", {"A", "B"}},
        ExportCase{"NoCtrlAAndB", kNoCtrl, {{0, "A"}, {1, "B"}}, "A\r\nB\r\n", {"A", "B"}},
        ExportCase{"AGapIsSkipped", kObjects, {{5, "C:\\five"}}, "C:\\five\r\n", {"C:\\five"}},
        ExportCase{"ObjectsLeaveOutATilde",
                   kObjects,
                   {{0, kTildePath}, {1, "C:\\b"}},
                   "C:\\b\r\n",
                   {kTildePath, "C:\\b"}},
        ExportCase{"ProcessesKeepATilde",
                   kProcesses,
                   {{0, kTildePath}, {1, "C:\\b"}},
                   Lines({kTildePath, "C:\\b"}),
                   {kTildePath, "C:\\b"}},
        ExportCase{
            "NoCtrlKeepATilde", kNoCtrl, {{3, kTildePath}}, Lines({kTildePath}), {kTildePath}},
        ExportCase{"ObjectsLeaveOutAGbkTrailByte7E",
                   kObjects,
                   {{0, kGbkTrail7E}, {1, kGbkPath}},
                   Lines({kGbkPath}),
                   {kGbkTrail7E, kGbkPath}},
        ExportCase{"ProcessesWriteGbkByteForByte",
                   kProcesses,
                   {{0, kGbkTrail7E}, {1, kGbkPath}},
                   Lines({kGbkTrail7E, kGbkPath}),
                   {kGbkTrail7E, kGbkPath}},
        ExportCase{"ATildeAfterTheNulDoesNotCount",
                   kObjects,
                   {{0, "C:\\a" + Bytes("\0~")}},
                   "C:\\a\r\n",
                   {"C:\\a"}},
        ExportCase{"ALineFeedInATextIsNotTranslated", kNoCtrl, {{0, "a\nb"}}, "a\nb\r\n", {"a\nb"}},
        ExportCase{"AFirstByteZeroIsEmptyWhateverFollows",
                   kObjects,
                   {{0, Bytes("\0ghost")}, {1, "real"}},
                   "real\r\n",
                   {"real"}},
        ExportCase{"ASlotWithoutNulEndsAtItsLastByte",
                   kProcesses,
                   {{0, std::string(256, 'q')}, {1, "next"}},
                   Lines({std::string(255, 'q'), "next"}),
                   {std::string(255, 'q'), "next"}},
        ExportCase{"AllSlotsFull", kNoCtrl, FullList(), Lines(TextsOf(FullList())),
                   TextsOf(FullList())}),
    [](const auto& info) { return std::string(info.param.name); });

class ListCallTest : public SystemDirectoryTest {};

TEST_F(ListCallTest, EachListIsOneExchangeOnItsOwnHandleWithoutDelay) {
  const DeviceSession device;
  ASSERT_TRUE(device);
  for (const ListExport& list : kAllLists) FreeFileList(list.call());
  const auto opens = fake.CallsOf(Call::kCreateFile);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(requests.size(), 3u);
  ASSERT_EQ(opens.size(), 13u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].code, kAllLists[i].code);
    EXPECT_TRUE(requests[i].inputNull);
    EXPECT_EQ(requests[i].inputLength, 0u);
    EXPECT_EQ(requests[i].outputLength, kSnapshotLength);
    EXPECT_EQ(requests[i].handle, opens[1 + 4 * i].handle)
        << "its own device, then its file, which it finds by name before and after the move";
  }
  EXPECT_EQ(Count(Call::kSleep), 0u);
  EXPECT_EQ(fake.OpenDevices(), 1u) << "only the current device is still open";
  std::uint8_t nonce = 0;
  EXPECT_TRUE(device.ExchangeNonce(NonceCode(NonceClass::kAdd), &nonce));
  EXPECT_EQ(fake.CallsOf(Call::kDeviceIoControl).back().handle, opens[0].handle)
      << "the session's handle is untouched";
}

TEST_F(ListCallTest, TheSnapshotHoldsTheDriversBytesUnchanged) {
  // Slot 0 is empty but has bytes behind its NUL, and slot 1 has a tail behind its text. Both must
  // survive, as the snapshot is compared whole and not entry by entry. The 255 bytes in slot 511
  // leave room for its NUL, so nothing has to be cut.
  const auto delivered = Snapshot(
      {{0, Bytes("\0ghost")}, {1, kTildePath + Bytes("\0tail")}, {511, std::string(255, 'z')}});
  fake.ScriptList(delivered);
  char* snapshot = AddGetFileList();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(snapshot, snapshot + kSnapshotLength), delivered);
  FreeFileList(snapshot);
}

TEST_F(ListCallTest, WhatTheDriverLeavesUnwrittenIsZero) {
  fake.ScriptList(Snapshot({{0, kTildePath}}));
  fake.ScriptList({});  // a driver that answers with no bytes at all
  // Both calls are made before the loop body first runs, in the order written, so the first
  // snapshot gets the scripted path and the second the empty answer.
  for (char* snapshot : {AddGetFileList(), AddGetFileList()}) {
    ASSERT_NE(snapshot, nullptr);
    // Starts at slot 1, because slot 0 of the first snapshot holds the path.
    EXPECT_TRUE(std::all_of(snapshot + kSlotLength, snapshot + kSnapshotLength,
                            [](char byte) { return byte == 0; }));
    FreeFileList(snapshot);
  }
  for (const fake::CallRecord& allocation : fake.CallsOf(fake::Call::kHeapAlloc)) {
    EXPECT_NE(allocation.flags & HEAP_ZERO_MEMORY, 0u) << "zeroed by the heap, not wiped";
  }
}

TEST_F(ListCallTest, ASlotWithoutNulIsCutThereAndNoOtherByteChanges) {
  auto delivered =
      Snapshot({{0, std::string(256, 'q')}, {1, "next"}, {511, std::string(256, 'r')}});
  fake.ScriptList(delivered);
  char* snapshot = AddGetPAFileList();
  ASSERT_NE(snapshot, nullptr);
  // Only the last byte of each overfull slot turns to zero, bytes 255 and 131071. Without the
  // first cut, entry 0 would run on into "next"; without the second, reading slot 511 would leave
  // the block.
  delivered[kSlotLength - 1] = 0;
  delivered[kSnapshotLength - 1] = 0;
  EXPECT_EQ(std::vector<std::uint8_t>(snapshot, snapshot + kSnapshotLength), delivered);
  FreeFileList(snapshot);
}

TEST_F(ListCallTest, AShorterListReplacesTheFileWhole) {
  // The old file has 27 bytes and the new one 3, so writing over it in place would leave old lines
  // behind the new one.
  Write("ctrl.data", Lines({"C:\\old1", "C:\\old2", "C:\\old3"}));
  fake.ScriptList(Snapshot({{0, "A"}}));
  char* snapshot = AddGetFileList();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(Read("ctrl.data"), "A\r\n");
  FreeFileList(snapshot);
}

TEST_F(ListCallTest, ATemporaryFileLeftByAnEarlierCallDoesNoHarm) {
  // This is the first temporary name a call tries. CREATE_NEW refuses a name that exists, so the
  // leftover must be removed, and the listing below shows that it is gone.
  Write("pactrl.tmp0", std::string(5000, 'x'));
  fake.ScriptList(Snapshot({{0, "B"}}));
  char* snapshot = AddGetPAFileList();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(Read("pactrl.data"), "B\r\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"pactrl.data"});
  FreeFileList(snapshot);
}

TEST_F(ListCallTest, TheNewFileIsMovedOverTheOldOneWrittenThrough) {
  fake.ScriptList(Snapshot({{0, "A"}}));
  FreeFileList(AddGetNoCtrlFileList());
  const auto opens = fake.CallsOf(Call::kCreateFile);
  ASSERT_EQ(opens.size(), 4u) << "the device, the temporary file, it by name, the file in place";
  const auto& temporary = opens[1];
  EXPECT_EQ(temporary.path, directory + "\\notctrl.tmp0");
  EXPECT_EQ(temporary.disposition, CREATE_NEW);
  EXPECT_EQ(temporary.share, FILE_SHARE_DELETE) << "held alone while written and moved";
  EXPECT_EQ(Count(Call::kFlushFileBuffers), 1u);
  const auto moves = fake.CallsOf(Call::kMoveFileEx);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].path, directory + "\\notctrl.tmp0");
  EXPECT_EQ(moves[0].target, directory + "\\notctrl.data");
  EXPECT_EQ(moves[0].flags, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // The temporary name before the move, and the export file after it, are
  // told from the file written, opened for no access, which no sharing
  // refuses.
  const auto queries = fake.CallsOf(Call::kGetFileInformation);
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0].handle, temporary.handle);
  for (int check : {2, 3}) {
    EXPECT_EQ(opens[check].path, directory + (check == 2 ? "\\notctrl.tmp0" : "\\notctrl.data"));
    EXPECT_EQ(opens[check].access, 0u);
    EXPECT_EQ(opens[check].disposition, static_cast<DWORD>(OPEN_EXISTING));
    EXPECT_EQ(queries[check - 1].handle, opens[check].handle);
  }
}

TEST_F(ListCallTest, AFullListIsWrittenInFewBlocks) {
  fake.ScriptList(Snapshot(FullList()));
  FreeFileList(AddGetFileList());
  // Twenty writes for 512 lines of 257 bytes means about 6580 bytes a write on average.
  EXPECT_LE(Count(Call::kWriteFile), 20u) << "131584 bytes, not one write per line";
}

TEST_F(ListCallTest, TwoCallsGiveTwoIndependentSnapshots) {
  fake.ScriptList(Snapshot({{0, "first"}}));
  fake.ScriptList(Snapshot({{0, "second"}}));
  char* first = AddGetFileList();
  char* second = AddGetFileList();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The first snapshot is released before the second is read, so storage shared between them would
  // show.
  FreeFileList(first);
  EXPECT_EQ(Entries(second), std::vector<std::string>{"second"});
  FreeFileList(second);
}

// The longest system directory that still leaves room for "\", the name
// and the NUL in MAX_PATH bytes, and one byte more.
TEST_F(ListCallTest, ThePathMayFillMaxPathExactly) {
  for (const ListExport& list : kAllLists) {
    const std::size_t longest = MAX_PATH - 2 - std::strlen(list.fileName);
    for (const std::size_t length : {longest, longest + 1}) {
      const std::string system = directory + "/" + std::string(length - directory.size() - 1, 'd');
      std::filesystem::create_directory(system);
      fake.SetSystemDirectory(system);
      fake.ScriptList(Snapshot({{0, "A"}}));
      char* snapshot = list.call();
      EXPECT_EQ(snapshot != nullptr, length == longest) << list.fileName << " " << length;
      EXPECT_EQ(std::filesystem::exists(system + "/" + list.fileName), length == longest)
          << list.fileName << " " << length;
      FreeFileList(snapshot);
      std::filesystem::remove_all(system);
    }
  }
}

}  // namespace
}  // namespace kelvane
