// A captured sealed request replayed: the challenge is one byte, so its
// nonce comes round again on some handle once others of its class have
// been drawn; the request is refused all the same. And a handle may not
// draw nonces without end to bring it round.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/model/model_test.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::AdmissionBytes;
using testing::ModelTest;
using testing::RekeyBytes;
using testing::RemovalBytes;

constexpr char kObject[] = "C:\\Data\\Plans";
constexpr uint8_t kCaptured = 0x85;

class ReplayTest : public ModelTest {
 protected:
  // `request`, made with the nonce kCaptured, on a fresh handle that has
  // drawn that nonce after `otherDraws` others; its reply. Enough nonces of
  // the class are drawn before for kCaptured to come round.
  std::string Send(uint32_t nonceCode, uint32_t code, const std::vector<uint8_t>& request,
                   int otherDraws) {
    DrawRecentOut(nonceCode);
    const uint32_t handle = Open();
    for (int draw = 0; draw < otherDraws; ++draw) {
      ScriptRandom({static_cast<uint8_t>(draw + 1)});
      EXPECT_NE(Nonce(handle, nonceCode), 0);
      EXPECT_EQ(Command(handle, code, std::vector<uint8_t>(request.size(), 0)).empty(), false);
    }
    ScriptRandom({kCaptured});
    EXPECT_EQ(Nonce(handle, nonceCode), kCaptured);
    return Command(handle, code, request);
  }

  // Draws as many nonces of the class as it keeps recent, none of them
  // kCaptured, each on a handle of its own.
  void DrawRecentOut(uint32_t nonceCode) {
    const ModelRecentNonces& recent =
        model()->recentNonces[IndexOf(FindControlCode(nonceCode)->nonceClass())];
    for (uint32_t draw = 0; draw < kModelRecentNonces; ++draw) {
      uint8_t byte = 1;
      while (byte == kCaptured ||
             std::find(std::begin(recent.bytes), std::end(recent.bytes), byte) !=
                 std::end(recent.bytes)) {
        ++byte;
      }
      ScriptRandom({byte});
      const uint32_t handle = Open();
      ASSERT_EQ(Nonce(handle, nonceCode), byte);
      ModelClose(model(), handle);
    }
  }

  // The object admitted, removed by a request that an attacker captured,
  // and admitted again under the same code; `removal` is that request.
  void RemoveByCapturedRequestAndAddAgain(std::vector<uint8_t>* removal) {
    *removal = RemovalBytes("code", kObject, kCaptured);
    ASSERT_EQ(Admit(ioctl::kAddObject, "code", kObject), reply::kAddObjectSucceeded);
    ASSERT_EQ(Send(ioctl::kNonceObj, ioctl::kDeleteObject, *removal, 0),
              reply::kDeleteObjectSucceeded);
    ASSERT_EQ(Admit(ioctl::kAddObject, "code", kObject), reply::kAddObjectSucceeded);
  }

  // Re-keys of an object of the attacker's own, each under a fresh code,
  // so that each records its request in a row of its own.
  void RekeyOwnObject(int times) {
    ASSERT_EQ(Admit(ioctl::kAddObject, "own 0", "C:\\Mine"), reply::kAddObjectSucceeded);
    for (int i = 0; i < times; ++i) {
      ASSERT_EQ(Rekey(("own " + std::to_string(i)).c_str(),
                      ("own " + std::to_string(i + 1)).c_str(), "C:\\Mine"),
                reply::kRekeySucceeded)
          << i;
    }
  }
};

TEST_F(ReplayTest, ACapturedAdmissionDoesNotReAddWhatWasRemoved) {
  const auto admission = AdmissionBytes("code", kObject, kCaptured);
  ASSERT_EQ(Send(ioctl::kNonceAdd, ioctl::kAddObject, admission, 0), reply::kAddObjectSucceeded);
  ASSERT_EQ(Remove(ioctl::kDeleteObject, "code", kObject), reply::kDeleteObjectSucceeded);
  EXPECT_EQ(Send(ioctl::kNonceAdd, ioctl::kAddObject, admission, 3), reply::kAddObjectFailed);
  EXPECT_EQ(List(ioctl::kListObjects)[0], "");
}

TEST_F(ReplayTest, ACapturedRemovalDoesNotRemoveWhatWasAddedAgain) {
  std::vector<uint8_t> removal;
  ASSERT_NO_FATAL_FAILURE(RemoveByCapturedRequestAndAddAgain(&removal));
  EXPECT_EQ(Send(ioctl::kNonceObj, ioctl::kDeleteObject, removal, 5), reply::kDeleteObjectFailed);
  EXPECT_EQ(List(ioctl::kListObjects)[0], kObject);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "code", kObject), reply::kDeleteObjectSucceeded)
      << "a removal of its own still passes";
}

TEST_F(ReplayTest, ACapturedRekeyDoesNotBringTheCodeBack) {
  const auto rekey = RekeyBytes("old", "new", kObject, kCaptured);
  ASSERT_EQ(Admit(ioctl::kAddObject, "old", kObject), reply::kAddObjectSucceeded);
  ASSERT_EQ(Send(ioctl::kNoncePw, ioctl::kRekeyObject, rekey, 0), reply::kRekeySucceeded);
  ASSERT_EQ(Rekey("new", "old", kObject), reply::kRekeySucceeded);
  EXPECT_EQ(Send(ioctl::kNoncePw, ioctl::kRekeyObject, rekey, 2), reply::kRekeyFailed);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "old", kObject), reply::kDeleteObjectSucceeded);
}

// A re-key to the code the entry holds changes nothing; a rotation run
// again sends one for each entry rotated before. Sent again with the nonce
// it had, it still succeeds; as a replay it can do no harm, and it leaves
// the entry as it was, its wrong codes still counted.
TEST_F(ReplayTest, ARekeyToTheHeldCodeSentAgainSucceedsAndChangesNothing) {
  const auto rekey = RekeyBytes("code", "code", kObject, kCaptured);
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", kObject), reply::kAddObjectSucceeded);
  ASSERT_EQ(Send(ioctl::kNoncePw, ioctl::kRekeyObject, rekey, 0), reply::kRekeySucceeded);
  for (uint32_t wrong = 0; wrong < kModelFreeWrongCodes; ++wrong) {
    ASSERT_EQ(Rekey("wrong", "code", kObject), reply::kWrongCode) << wrong;
  }
  const uint32_t revision = ModelRevision(model());
  EXPECT_EQ(Send(ioctl::kNoncePw, ioctl::kRekeyObject, rekey, 1), reply::kRekeySucceeded);
  EXPECT_EQ(ModelRevision(model()), revision) << "no change noted";
  EXPECT_EQ(Rekey("wrong", "code", kObject), reply::kWrongCode);
  EXPECT_EQ(Rekey("code", "code", kObject), reply::kRekeyFailed)
      << "the wrong codes before it still count: the entry rests";
}

TEST_F(ReplayTest, ACapturedRemovalOutlivesMoreRequestsElsewhereThanTheRecordHasRows) {
  std::vector<uint8_t> removal;
  ASSERT_NO_FATAL_FAILURE(RemoveByCapturedRequestAndAddAgain(&removal));
  RekeyOwnObject(static_cast<int>(kModelAcceptedRows) + 16);
  EXPECT_EQ(Send(ioctl::kNonceObj, ioctl::kDeleteObject, removal, 1), reply::kDeleteObjectFailed)
      << "the entry pins its row";
}

TEST_F(ReplayTest, ARemovedPathKeepsItsRecordWhileFewerRowsThanAreUnpinnedAreClaimed) {
  const auto admission = AdmissionBytes("code", kObject, kCaptured);
  ASSERT_EQ(Send(ioctl::kNonceAdd, ioctl::kAddObject, admission, 0), reply::kAddObjectSucceeded);
  ASSERT_EQ(Remove(ioctl::kDeleteObject, "code", kObject), reply::kDeleteObjectSucceeded);
  // However many slots pin rows, this many rows are claimed before the
  // removed path's row can go.
  RekeyOwnObject(static_cast<int>(kModelAcceptedRows - kModelSlots) - 2);
  EXPECT_EQ(Send(ioctl::kNonceAdd, ioctl::kAddObject, admission, 1), reply::kAddObjectFailed);
}

TEST_F(ReplayTest, AHandleDrawsEightNoncesBeforeASealedCommandSpendsOne) {
  const uint32_t handle = Open();
  for (int draw = 0; draw < 8; ++draw) {
    ScriptRandom({static_cast<uint8_t>(draw + 1)});
    ASSERT_NE(Nonce(handle, draw % 2 == 0 ? ioctl::kNonceAdd : ioctl::kNonceObj), 0);
  }
  ScriptRandom({0x42});
  EXPECT_EQ(Nonce(handle, ioctl::kNonceAdd), 0) << "the ninth is refused, of any class";
  EXPECT_EQ(Nonce(handle, ioctl::kNoncePw), 0);
  EXPECT_EQ(Command(handle, ioctl::kAddObject, AdmissionBytes("code", kObject, 0x99)),
            reply::kAddObjectFailed)
      << "the wrong nonce, but spent";
  ScriptRandom({0x42});
  EXPECT_EQ(Nonce(handle, ioctl::kNonceAdd), 0x42);
  EXPECT_NE(Nonce(Open(), ioctl::kNonceAdd), 0) << "another handle draws on its own";
}

// The rows of the record by age, the oldest first.
std::vector<uint32_t> RowsByAge(const ModelAccepted& accepted) {
  std::vector<uint32_t> rows;
  for (uint32_t i = 0; i < kModelAcceptedRows; ++i) {
    if (accepted.rows[i].lastUse != 0) rows.push_back(i);
  }
  std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    return accepted.rows[a].lastUse < accepted.rows[b].lastUse;
  });
  return rows;
}

TEST_F(ReplayTest, TheRecordsClockIsNumberedAnewInItsOrderBeforeItWraps) {
  std::vector<uint8_t> removal;
  ASSERT_NO_FATAL_FAILURE(RemoveByCapturedRequestAndAddAgain(&removal));
  RekeyOwnObject(3);
  ModelAccepted& accepted = model()->accepted;
  // As an image saved near the end of the clock holds it.
  accepted.clock = kModelLastClock - 2;
  ASSERT_EQ(Rekey("own 3", "own 4", "C:\\Mine"), reply::kRekeySucceeded);
  ASSERT_EQ(Rekey("own 4", "own 5", "C:\\Mine"), reply::kRekeySucceeded);
  ASSERT_EQ(accepted.clock, kModelLastClock);
  const std::vector<uint32_t> before = RowsByAge(accepted);

  ASSERT_EQ(Rekey("own 5", "own 6", "C:\\Mine"), reply::kRekeySucceeded);
  EXPECT_EQ(ModelLastChange(model()).row, kModelAllRows) << "every row written";
  const std::vector<uint32_t> after = RowsByAge(accepted);
  ASSERT_EQ(after.size(), before.size() + 1);
  const uint32_t written = after.back();
  std::vector<uint32_t> others;
  for (const uint32_t row : after) {
    if (row != written) others.push_back(row);
  }
  EXPECT_EQ(others, before) << "the same order";
  for (size_t age = 0; age < after.size(); ++age) {
    EXPECT_EQ(accepted.rows[after[age]].lastUse, age + 1) << "numbered from 1, row " << after[age];
  }
  EXPECT_EQ(accepted.clock, after.size());

  std::vector<uint8_t> image(kModelImageLength);
  ModelSaveImage(model(), image.data());
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), image.data(), kModelImageLength));
  EXPECT_EQ(Send(ioctl::kNonceObj, ioctl::kDeleteObject, removal, 1), reply::kDeleteObjectFailed);
  EXPECT_EQ(List(ioctl::kListObjects)[0], kObject);
  EXPECT_EQ(Rekey("own 6", "own 7", "C:\\Mine"), reply::kRekeySucceeded);
}

}  // namespace
}  // namespace kelvane
