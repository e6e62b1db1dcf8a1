// Counting and reading the entries of a snapshot, and releasing it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::Bytes;
using testing::Slots;
using testing::Snapshot;
using testing::SystemDirectoryTest;

// Checks that positions count only the filled slots of a snapshot, that a position out of range
// gives one shared empty text, and that a release hands the block back to the heap. The access
// tests build a snapshot in memory and need no fake platform. The release tests run on the fake,
// which counts the blocks.
struct AccessCase {
  const char* name;
  Slots slots;
  std::vector<std::uint32_t> entrySlots;  // the slot of each position
};

Slots EverySlot() {
  Slots slots;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) slots.emplace_back(slot, "e");
  return slots;
}

// The positions expected when no slot is empty: position n is slot n, from 0 to 511.
std::vector<std::uint32_t> SlotNumbers() {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) numbers.push_back(slot);
  return numbers;
}

class ListAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(ListAccessTest, CountsAndFindsEntriesByPosition) {
  const auto bytes = Snapshot(GetParam().slots);
  const char* snapshot = reinterpret_cast<const char*>(bytes.data());
  const auto& slots = GetParam().entrySlots;
  const int count = static_cast<int>(slots.size());
  EXPECT_EQ(GetFileListSize(snapshot), count);
  for (int position = 0; position < count; ++position) {
    const char* expected = snapshot + slots[position] * kSlotLength;
    // On char pointers EXPECT_EQ compares addresses, not texts, so an entry must be found inside
    // the snapshot itself. With entries in slots 0 and 2, position 1 must give snapshot + 2 * 256.
    EXPECT_EQ(GetFileInFileList(snapshot, position), expected) << "position " << position;
    EXPECT_EQ(GetFileInFileList(snapshot, position), expected) << "the same pointer again";
  }
  const char* empty = GetFileInFileList(nullptr, 0);
  // Valid positions end at count - 1, so for an empty snapshot position 0 is already out of range.
  for (const int none : {count, count + 1, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(GetFileInFileList(snapshot, none), empty) << "position " << none;
  }
}

// An entry exists when its slot's first byte is not zero; later bytes do not matter.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, ListAccessTest,
    ::testing::Values(AccessCase{"AllZero", {}, {}},
                      AccessCase{"AGapBetweenEntries", {{0, "C:\\a"}, {2, "C:\\c"}}, {0, 2}},
                      AccessCase{"OnlyTheLastSlot", {{511, "C:\\z"}}, {511}},
                      AccessCase{"AFirstByteZeroIsEmptyWhateverFollows",
                                 {{0, Bytes("\0later")}, {1, "X"}, {2, Bytes("\0\x7E")}},
                                 {1}},
                      AccessCase{"EverySlotFull", EverySlot(), SlotNumbers()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListAccessNull, ANullSnapshotHasNoEntries) {
  EXPECT_EQ(GetFileListSize(nullptr), 0);
  const char* empty = GetFileInFileList(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(*empty, '\0');
  EXPECT_EQ(GetFileInFileList(nullptr, -1), empty);
  EXPECT_EQ(GetFileInFileList(nullptr, 7), empty);
}

TEST(ListAccessEmptyText, IsOneStorageForEverySnapshot) {
  const auto first = Snapshot({});
  const auto second = Snapshot({{0, "A"}});
  const char* empty = GetFileInFileList(reinterpret_cast<const char*>(first.data()), 0);
  // The second snapshot has one entry, so position 1 is the first one past its end.
  EXPECT_EQ(GetFileInFileList(reinterpret_cast<const char*>(second.data()), 1), empty);
  EXPECT_EQ(GetFileInFileList(reinterpret_cast<const char*>(second.data()), -1), empty);
  EXPECT_EQ(*empty, '\0');
}

class FreeFileListTest : public SystemDirectoryTest {};

TEST_F(FreeFileListTest, NullIsAcceptedAndReleasesNothing) {
  FreeFileList(nullptr);
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(FreeFileListTest, ReleasesTheWholeSnapshotToTheHeap) {
  char* snapshot = AddGetNoCtrlFileList();
  ASSERT_NE(snapshot, nullptr);
  ASSERT_EQ(fake.LiveAllocations(), 1u);
  FreeFileList(snapshot);
  EXPECT_EQ(fake.LiveAllocations(), 0u);
  // The count also covers the list call, so that call released no block of its own.
  ASSERT_EQ(fake.releases().size(), 1u);
  EXPECT_EQ(fake.releases()[0].bytes, kSnapshotLength);
}

}  // namespace
}  // namespace kelvane
