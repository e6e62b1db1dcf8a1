// The three lists: 512 entries each, slots kept in place, empty paths,
// paths with control bytes and unterminated path fields refused, removed
// entries wiped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/model/model_test.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::AdmissionBytes;
using testing::Answer;
using testing::ModelTest;
using testing::PathBytes;
using testing::RekeyBytes;
using testing::RemovalBytes;

// One row drives each ListTest case. The reply texts differ from list to list, so a test compares
// with its row's own texts and can run unchanged for all three lists.
struct ListCase {
  const char* name;
  int index;  // in DriverModel::lists
  uint32_t listCode;
  uint32_t addCode;
  uint32_t removeCode;
  bool sealed;  // under an authorization code, "code" here
  const char* added;
  const char* exists;
  const char* addFailed;
  const char* removed;
  const char* removeFailed;
};
// Names the case in test names and failure messages.
void PrintTo(const ListCase& value, std::ostream* out) { *out << value.name; }

constexpr ListCase kLists[] = {
    {"Objects", 0, ioctl::kListObjects, ioctl::kAddObject, ioctl::kDeleteObject, true,
     reply::kAddObjectSucceeded, reply::kObjectExists, reply::kAddObjectFailed,
     reply::kDeleteObjectSucceeded, reply::kDeleteObjectFailed},
    {"Processes", 1, ioctl::kListProcesses, ioctl::kAddProcess, ioctl::kDeleteProcess, true,
     reply::kAddProcessSucceeded, reply::kProcessExists, reply::kAddProcessFailed,
     reply::kDeleteProcessSucceeded, reply::kDeleteProcessFailed},
    {"NoCtrl", 2, ioctl::kListNoCtrl, ioctl::kAddNoCtrl, ioctl::kDeleteNoCtrl, false,
     reply::kAddNoCtrlSucceeded, reply::kNoCtrlExists, reply::kAddNoCtrlFailed,
     reply::kDeleteNoCtrlSucceeded, reply::kDeleteNoCtrlFailed},
};

// Gives a distinct path for each n. Some are prefixes of others, such as the paths for 1 and 10,
// so filling a list also fails if the model matches by prefix.
std::string Numbered(int n) { return "C:\\Entry\\" + std::to_string(n); }

class ListTest : public ModelTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  // Both branches open a handle, send one command and close the handle again, so the 512 additions
  // of the capacity test leave no handle open.
  std::string Add(const std::string& path) {
    const ListCase& list = GetParam();
    return list.sealed ? Admit(list.addCode, "code", path.c_str())
                       : PathCommand(list.addCode, path.c_str());
  }

  // The authorization must be the one Add used, or a sealed list would refuse the removal for a
  // reason the test is not about.
  std::string Drop(const std::string& path) {
    const ListCase& list = GetParam();
    return list.sealed ? Remove(list.removeCode, "code", path.c_str())
                       : PathCommand(list.removeCode, path.c_str());
  }

  // Each call fetches a new snapshot. A vector taken earlier does not follow later changes, so
  // tests call this again after each change they want to see.
  std::vector<std::string> Slots() { return List(GetParam().listCode); }
  // Reads the model's memory directly, for what a listing cannot show, such as bytes left behind
  // the NUL of a path.
  const ModelList& Stored() { return model()->lists[GetParam().index]; }
};

TEST_P(ListTest, HoldsFiveHundredTwelveEntries) {
  for (int n = 0; n < static_cast<int>(kSlotCount); ++n) {
    ASSERT_EQ(Add(Numbered(n)), GetParam().added) << n;
  }
  // Slots 0 to 511 are taken, so a new path has nowhere to go. The next check sends a stored path
  // to the same full list and expects a different reply, so the duplicate search must come before
  // the search for a free slot.
  EXPECT_EQ(Add("C:\\One\\Too\\Many"), GetParam().addFailed);
  EXPECT_EQ(Add(Numbered(7)), GetParam().exists) << "a full list still knows its entries";
  EXPECT_EQ(Slots()[511], Numbered(511));
}

TEST_P(ListTest, KeepsEntriesInTheirSlotsAndFillsTheFirstFreeOne) {
  for (int n = 0; n < 3; ++n) ASSERT_EQ(Add(Numbered(n)), GetParam().added);
  // Freeing slot 0 of three leaves a hole in front of used slots, which tells filling the first
  // free slot apart from appending at slot 3, and keeping entries in place apart from moving them
  // up.
  ASSERT_EQ(Drop(Numbered(0)), GetParam().removed);
  EXPECT_EQ(Drop(Numbered(0)), GetParam().removeFailed) << "gone already";
  std::vector<std::string> slots = Slots();
  EXPECT_EQ(slots[0], "");
  EXPECT_EQ(slots[1], Numbered(1));
  ASSERT_EQ(Add("C:\\New"), GetParam().added);
  slots = Slots();
  EXPECT_EQ(slots[0], "C:\\New");
  EXPECT_EQ(slots[2], Numbered(2));
}

TEST_P(ListTest, AnEmptyPathIsNoEntry) {
  // A listing shows a free slot as an empty string, so an empty entry could not be told from no
  // entry. The removal below must likewise not match a free slot.
  EXPECT_EQ(Add(""), GetParam().addFailed);
  EXPECT_EQ(Drop(""), GetParam().removeFailed);
  EXPECT_EQ(Slots()[0], "");
}

// CR LF would forge a line in an export file, ESC rewrite a terminal: no
// list admits a control byte. GBK bytes, 0x80 and above, are no controls.
TEST_P(ListTest, APathHoldingAControlByteIsNoEntry) {
  // The cases cover CR alone, CR LF, ESC with BEL, tab, DEL (0x7F) and a path that is nothing but
  // 0x01. DEL lies above the range below 0x20, so a check of that range alone would let it in.
  for (const char* path : {"/srv/evil\r/home/shared", "C:\\a\r\nC:\\forged", "/x\x1B]52;c;aGk=\x07",
                           "/tab\there", "/del\x7F", "\x01"}) {
    EXPECT_EQ(Add(path), GetParam().addFailed) << path;
  }
  EXPECT_EQ(Slots()[0], "");
  // Every byte after the backslash is 0x80 or more. Where char is signed, 0x80 reads as -128, so a
  // control check that compares plain char with 0x20 would refuse this path.
  EXPECT_EQ(Add("D:\\\xB2\xE2\xCA\xD4\x80"), GetParam().added);
}

TEST_P(ListTest, PathsAreComparedByteForByte) {
  ASSERT_EQ(Add("C:\\Data"), GetParam().added);
  EXPECT_EQ(Add("c:\\data"), GetParam().added) << "the driver folds no case";
  // The trailing backslash makes this a third entry, as paths are not normalised. The removal
  // below sends a prefix of the stored paths and must fail, so the whole string has to match.
  EXPECT_EQ(Add("C:\\Data\\"), GetParam().added);
  EXPECT_EQ(Drop("C:\\Dat"), GetParam().removeFailed);
}

TEST_P(ListTest, ARemovedEntryLeavesNoByteBehind) {
  ASSERT_EQ(Add(Numbered(0)), GetParam().added);
  ASSERT_EQ(Drop(Numbered(0)), GetParam().removed);
  // The list was empty, so the entry went into slot 0, and the reference still points at that slot
  // after the removal.
  const ModelEntry& slot = Stored().entries[0];
  // The explicit length makes the string span the whole entry, NULs included. Built without it,
  // the string would stop at the first NUL and miss any bytes left behind it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&slot), sizeof slot),
            std::string(sizeof slot, '\0'));
}

TEST_P(ListTest, ChangesMoveTheRevisionAndNothingElseDoes) {
  uint32_t revision = ModelRevision(model());
  ASSERT_EQ(Add(Numbered(0)), GetParam().added);
  // The expected value moves along with the model: from r, the addition gives r+1, the duplicate,
  // the failed removal and the listing leave r+1, and the removal at the end gives r+2.
  EXPECT_EQ(ModelRevision(model()), ++revision);
  ASSERT_EQ(Add(Numbered(0)), GetParam().exists);
  ASSERT_EQ(Drop(Numbered(1)), GetParam().removeFailed);
  Slots();
  EXPECT_EQ(ModelRevision(model()), revision);
  ASSERT_EQ(Drop(Numbered(0)), GetParam().removed);
  EXPECT_EQ(ModelRevision(model()), ++revision);
}

// The lambda's result becomes the end of the test name, so row names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lists, ListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// Every command whose request has a path field, and where that field is.
struct PathFieldCase {
  const char* name;
  uint32_t nonceCode;  // 0: the command needs none
  uint32_t commandCode;
  // A function rather than ready bytes, because the nonce is known only once the test has drawn
  // it. The lambdas in the table capture nothing, so they convert to this plain pointer.
  std::vector<uint8_t> (*build)(uint8_t nonce);
  size_t pathOffset;
};
// Names the case in test names and failure messages.
void PrintTo(const PathFieldCase& value, std::ostream* out) { *out << value.name; }

const PathFieldCase kPathFields[] = {
    {"AddObject", ioctl::kNonceAdd, ioctl::kAddObject,
     [](uint8_t n) { return AdmissionBytes("code", "C:\\Data", n); },
     offsetof(AdmissionRequest, path)},
    {"AddProcess", ioctl::kNonceAdd, ioctl::kAddProcess,
     [](uint8_t n) { return AdmissionBytes("code", "C:\\Data", n); },
     offsetof(AdmissionRequest, path)},
    {"DeleteObject", ioctl::kNonceObj, ioctl::kDeleteObject,
     [](uint8_t n) { return RemovalBytes("code", "C:\\Data", n); }, offsetof(RemovalRequest, path)},
    {"DeleteProcess", ioctl::kNonceObj, ioctl::kDeleteProcess,
     [](uint8_t n) { return RemovalBytes("code", "C:\\Data", n); }, offsetof(RemovalRequest, path)},
    {"Rekey", ioctl::kNoncePw, ioctl::kRekeyObject,
     [](uint8_t n) { return RekeyBytes("code", "new", "C:\\Data", n); },
     offsetof(RekeyRequest, path)},
    {"AddNoCtrl", 0, ioctl::kAddNoCtrl, [](uint8_t) { return PathBytes("C:\\Data"); }, 0},
    {"DeleteNoCtrl", 0, ioctl::kDeleteNoCtrl, [](uint8_t) { return PathBytes("C:\\Data"); }, 0},
};

class PathFieldTest : public ModelTest, public ::testing::WithParamInterface<PathFieldCase> {};

// Refused as a failed request that changes nothing: the nonce stays for the
// well-formed request that follows.
TEST_P(PathFieldTest, WithoutANulIsRefused) {
  const PathFieldCase& c = GetParam();
  const uint32_t handle = Open();
  const uint8_t nonce = c.nonceCode != 0 ? Nonce(handle, c.nonceCode) : 0;
  std::vector<uint8_t> request = c.build(nonce);
  // Fills the field to its last byte, leaving no NUL inside it, while the bytes around it stay as
  // built.
  std::fill_n(request.begin() + static_cast<std::ptrdiff_t>(c.pathOffset), kPathFieldLength,
              uint8_t{'A'});
  const Answer answer = Control(handle, c.commandCode, request, kReplyLength);
  EXPECT_FALSE(answer.served);
  EXPECT_TRUE(answer.bytes.empty());
  // Any reply text passes, even one that reports failure, such as for removing a path that was
  // never added. What counts is that the same handle and nonce are still served.
  EXPECT_NE(Command(handle, c.commandCode, c.build(nonce)), "refused");
}

INSTANTIATE_TEST_SUITE_P(Commands, PathFieldTest, ::testing::ValuesIn(kPathFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
