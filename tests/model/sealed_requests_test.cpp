// Sealed requests: what the library's builders make is accepted, and a
// request that is replayed, reordered, sent on another handle, bound to
// another class or code, or tampered with is refused.
#include <gtest/gtest.h>

#include <functional>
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
using testing::RekeyBytes;
using testing::RemovalBytes;

constexpr char kPath[] = "C:\\Data\\Plans";
constexpr char kToolPath[] = "C:\\Tool";

// One set of a code and a path to run the whole life with. The test hands both on through c_str(),
// so neither may hold a zero byte, or it would be cut short there.
struct Inputs {
  const char* name;
  std::string code;
  std::string path;
};
// Names the case in test names and failure messages.
void PrintTo(const Inputs& value, std::ostream* out) { *out << value.name; }

// Each Inputs value runs against a model of its own, so no case sees entries that another one
// left.
class BuiltRequestTest : public ModelTest, public ::testing::WithParamInterface<Inputs> {};

// Admission, rekey and removal of an object; admission and removal of a
// process: every step answered with its success text.
TEST_P(BuiltRequestTest, IsAcceptedThroughAWholeLife) {
  const char* code = GetParam().code.c_str();
  const char* path = GetParam().path.c_str();
  // The suffix makes the new code differ from the old one for every input, the empty code
  // included, which becomes " changed".
  const std::string newCode = GetParam().code + " changed";
  EXPECT_EQ(Admit(ioctl::kAddObject, code, path), reply::kAddObjectSucceeded);
  // A second admission of a path already held gets its own reply, neither the success text nor the
  // general failure.
  EXPECT_EQ(Admit(ioctl::kAddObject, code, path), reply::kObjectExists);
  EXPECT_EQ(Rekey(code, newCode.c_str(), path), reply::kRekeySucceeded);
  // Removing with the new code shows that the re-key took hold. It also clears the object before
  // the same path is admitted as a process, under the first code again.
  EXPECT_EQ(Remove(ioctl::kDeleteObject, newCode.c_str(), path), reply::kDeleteObjectSucceeded);
  EXPECT_EQ(Admit(ioctl::kAddProcess, code, path), reply::kAddProcessSucceeded);
  EXPECT_EQ(Admit(ioctl::kAddProcess, code, path), reply::kProcessExists);
  EXPECT_EQ(Remove(ioctl::kDeleteProcess, code, path), reply::kDeleteProcessSucceeded);
}

// Paths run from one byte to 255 and codes from none to 1000 bytes, with bytes above 0x7F in
// between. The names become part of the test names, so they have to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BuiltRequestTest,
    ::testing::Values(Inputs{"Plain", "hunter2", kPath}, Inputs{"EmptyCode", "", kPath},
                      Inputs{"LongCode", std::string(1000, 'k'), kPath},
                      Inputs{"GbkCodeAndPath", "\xC3\xDC\xC2\xEB", "D:\\\xB2\xE2\xCA\xD4~"},
                      Inputs{"LongestPath", "hunter2", std::string(255, 'p')},
                      Inputs{"OneBytePath", "hunter2", "C"}),
    [](const auto& info) { return std::string(info.param.name); });

class NonceTest : public ModelTest {};

TEST_F(NonceTest, EveryNonceByteFromOneUpBindsTheRequest) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never leave the loop.
  for (int nonce = 1; nonce <= 0xFF; ++nonce) {
    ScriptRandom({static_cast<uint8_t>(nonce)});
    ASSERT_EQ(Admit(ioctl::kAddProcess, "code", kPath), reply::kAddProcessSucceeded) << nonce;
    // The removal asks for a nonce too, so the byte is scripted again. It also has to succeed, as
    // the next round admits the same path and would otherwise be told that the process exists.
    ScriptRandom({static_cast<uint8_t>(nonce)});
    ASSERT_EQ(Remove(ioctl::kDeleteProcess, "code", kPath), reply::kDeleteProcessSucceeded) << nonce;
  }
}

TEST_F(NonceTest, IsNeverZero) {
  // The three zeros are passed over and the fourth byte drawn, 0x5A, becomes the nonce.
  ScriptRandom({0, 0, 0, 0x5A});
  EXPECT_EQ(Nonce(Open(), ioctl::kNonceAdd), 0x5A);
}

// A request sent again soon with the same code and path, once the
// randomness offers the nonce it carried before, gets the next byte drawn
// and passes: it is no replay of itself.
TEST_F(NonceTest, ARequestSentAgainSoonIsNotTakenForItsOwnReplay) {
  // `first` is the request sent twice, and `between` undoes it so that it can succeed a second
  // time.
  struct Case {
    const char* name;
    std::function<std::string()> first;
    std::function<std::string()> between;
    const char* succeeded;
  };
  const Case cases[] = {
      {"admission", [&] { return Admit(ioctl::kAddProcess, "code", kToolPath); },
       [&] { return Remove(ioctl::kDeleteProcess, "code", kToolPath); },
       reply::kAddProcessSucceeded},
      {"removal", [&] { return Remove(ioctl::kDeleteObject, "code", kPath); },
       [&] { return Admit(ioctl::kAddObject, "code", kPath); }, reply::kDeleteObjectSucceeded},
      {"re-key", [&] { return Rekey("code", "new", kPath); },
       [&] { return Rekey("new", "code", kPath); }, reply::kRekeySucceeded},
  };
  // The removal and the re-key need this object under "code". Each `between` puts that state back,
  // so the cases can follow one another on one model.
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", kPath), reply::kAddObjectSucceeded);
  for (const Case& c : cases) {
    ScriptRandom({0x85});
    ASSERT_EQ(c.first(), c.succeeded) << c.name;
    ASSERT_NE(c.between(), "refused") << c.name;
    // The old nonce is offered first and 0x86 after it. Were 0x85 issued again, the second request
    // would carry the same nonce, code and path as the first.
    ScriptRandom({0x85, 0x86});
    EXPECT_EQ(c.first(), c.succeeded) << c.name << " sent again";
    ASSERT_NE(c.between(), "refused") << c.name;
  }
}

TEST_F(NonceTest, ARecentNonceIsDrawnAgainInItsClassOnly) {
  ScriptRandom({0x85});
  ASSERT_EQ(Nonce(Open(), ioctl::kNonceAdd), 0x85);
  // 0x85 is passed over as recent and 0 as never valid, which leaves 0x86. The handle is a new
  // one, so what counts as recent is remembered across handles.
  ScriptRandom({0x85, 0, 0x86});
  EXPECT_EQ(Nonce(Open(), ioctl::kNonceAdd), 0x86);
  ScriptRandom({0x85});
  EXPECT_EQ(Nonce(Open(), ioctl::kNonceObj), 0x85) << "each class keeps its own";
}

TEST_F(NonceTest, RandomnessOfRecentBytesOnlyStillIssuesTheLast) {
  const uint32_t handle = Open();
  for (uint8_t byte = 1; byte <= 16; ++byte) {
    ScriptRandom({byte});
    ASSERT_EQ(Nonce(handle, ioctl::kNoncePw), byte);
    // A request of zero bytes fails, and so uses up the nonce before the next one is asked for.
    ASSERT_EQ(Command(handle, ioctl::kRekeyObject, std::vector<uint8_t>(sizeof(RekeyRequest))),
              reply::kRekeyFailed);
  }
  // All sixteen bytes on offer were issued a moment ago. Rather than give no nonce, the model
  // falls back on the last byte drawn, 16.
  ScriptRandom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(Nonce(handle, ioctl::kNoncePw), 16);
}

TEST_F(NonceTest, RandomnessOfZerosOnlyIssuesNone) {
  ScriptRandom(std::initializer_list<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Control is called directly because the answer itself is checked: the request is not served and
  // carries no bytes, so a caller cannot mistake a zero for a nonce.
  const Answer answer = Control(Open(), ioctl::kNonceAdd, {}, kNonceLength);
  EXPECT_FALSE(answer.served);
  EXPECT_TRUE(answer.bytes.empty());
}

TEST_F(NonceTest, AReplayedAdmissionIsRefused) {
  const uint32_t handle = Open();
  const std::vector<uint8_t> request =
      AdmissionBytes("code", kPath, Nonce(handle, ioctl::kNonceAdd));
  ASSERT_EQ(Command(handle, ioctl::kAddObject, request), reply::kAddObjectSucceeded);
  // With the object gone, the path is free again, so the refusals below come from the nonce and
  // not from an entry that already exists.
  ASSERT_EQ(Remove(ioctl::kDeleteObject, "code", kPath), reply::kDeleteObjectSucceeded);

  EXPECT_EQ(Command(handle, ioctl::kAddObject, request), reply::kAddObjectFailed) << "spent";
  Nonce(handle, ioctl::kNonceAdd);
  EXPECT_EQ(Command(handle, ioctl::kAddObject, request), reply::kAddObjectFailed)
      << "a fresh nonce is another one";
  EXPECT_EQ(List(ioctl::kListObjects)[0], "");
}

TEST_F(NonceTest, ARemovalWithAnotherHandlesNonceIsRefused) {
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", kPath), reply::kAddObjectSucceeded);
  const uint32_t first = Open();
  const uint32_t second = Open();
  const uint8_t nonce = Nonce(first, ioctl::kNonceObj);
  // The second handle gets a nonce of its own, so the refusal shows that the nonce does not match,
  // not merely that none was issued there.
  Nonce(second, ioctl::kNonceObj);
  const std::vector<uint8_t> request = RemovalBytes("code", kPath, nonce);

  EXPECT_EQ(Command(second, ioctl::kDeleteObject, request), reply::kDeleteObjectFailed);
  EXPECT_EQ(List(ioctl::kListObjects)[0], kPath);
  // The failed try on the second handle neither removed the object nor spent the nonce of the
  // first, which still works.
  EXPECT_EQ(Command(first, ioctl::kDeleteObject, request), reply::kDeleteObjectSucceeded);
}

TEST_F(NonceTest, OnlyTheLatestNonceOfAClassCounts) {
  const uint32_t handle = Open();
  const uint8_t earlier = Nonce(handle, ioctl::kNonceAdd);
  // Asking again replaces the earlier nonce, although no command has used it.
  Nonce(handle, ioctl::kNonceAdd);
  EXPECT_EQ(Command(handle, ioctl::kAddObject, AdmissionBytes("code", kPath, earlier)),
            reply::kAddObjectFailed);
}

TEST_F(NonceTest, ANonceOfAnotherClassIsRefused) {
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", kPath), reply::kAddObjectSucceeded);
  struct Case {
    uint32_t nonceCode;
    uint32_t commandCode;
    std::vector<uint8_t> (*build)(uint8_t nonce);
    const char* failure;
  };
  // Each row pairs a command with a nonce of a class it does not take. A removal of an object goes
  // by kNonceObj, as the test above shows, so even one from kNonceDelete is refused.
  const Case cases[] = {
      {ioctl::kNonceObj, ioctl::kAddProcess,
       [](uint8_t n) { return AdmissionBytes("code", kToolPath, n); }, reply::kAddProcessFailed},
      {ioctl::kNoncePw, ioctl::kDeleteObject,
       [](uint8_t n) { return RemovalBytes("code", kPath, n); }, reply::kDeleteObjectFailed},
      {ioctl::kNonceAdd, ioctl::kRekeyObject,
       [](uint8_t n) { return RekeyBytes("code", "new", kPath, n); }, reply::kRekeyFailed},
      {ioctl::kNonceDelete, ioctl::kDeleteObject,
       [](uint8_t n) { return RemovalBytes("code", kPath, n); }, reply::kDeleteObjectFailed},
      {ioctl::kNonceUpdate, ioctl::kRekeyObject,
       [](uint8_t n) { return RekeyBytes("code", "new", kPath, n); }, reply::kRekeyFailed},
  };
  for (const Case& c : cases) {
    // A new handle for each row holds a nonce of the row's class only, so none left from another
    // row can let the command through.
    const uint32_t handle = Open();
    EXPECT_EQ(Command(handle, c.commandCode, c.build(Nonce(handle, c.nonceCode))), c.failure)
        << std::hex << c.nonceCode << " for " << c.commandCode;
  }
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "code", kPath), reply::kDeleteObjectSucceeded)
      << "the code was not changed";
}

TEST_F(NonceTest, AFailedCommandSpendsItsNonce) {
  const uint32_t handle = Open();
  const uint8_t nonce = Nonce(handle, ioctl::kNonceAdd);
  std::vector<uint8_t> tampered = AdmissionBytes("code", kPath, nonce);
  // Flipping one bit of the digest is enough to make the command fail while the nonce in it stays
  // right.
  tampered[offsetof(AdmissionRequest, bindingDigest)] ^= 1;
  ASSERT_EQ(Command(handle, ioctl::kAddObject, tampered), reply::kAddObjectFailed);
  // This request is correct in itself and would pass with an unspent nonce.
  EXPECT_EQ(Command(handle, ioctl::kAddObject, AdmissionBytes("code", kPath, nonce)),
            reply::kAddObjectFailed);
}

TEST_F(NonceTest, ClosingAHandleForgetsItsNonces) {
  const uint32_t handle = Open();
  const uint8_t nonce = Nonce(handle, ioctl::kNonceAdd);
  ModelClose(model(), handle);
  // The same handle number has to come back. On a different one the refusal would only show that
  // nonces belong to their handle.
  ASSERT_EQ(Open(), handle) << "the same slot again";
  EXPECT_EQ(Command(handle, ioctl::kAddObject, AdmissionBytes("code", kPath, nonce)),
            reply::kAddObjectFailed);
}

// One byte changed anywhere in an admission: it is not added.
class TamperedAdmissionTest : public ModelTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TamperedAdmissionTest, IsRefused) {
  const uint32_t handle = Open();
  std::vector<uint8_t> request = AdmissionBytes("code", kPath, Nonce(handle, ioctl::kNonceAdd));
  // An exclusive or with 1 changes the byte whatever its value, so no offset leaves the request as
  // it was.
  request[GetParam()] ^= 0x01;
  EXPECT_EQ(Command(handle, ioctl::kAddObject, request), reply::kAddObjectFailed);
  for (const std::string& slot : List(ioctl::kListObjects)) EXPECT_EQ(slot, "");
}

// The offsets index the request without a range check, so the largest, 291, must stay within its
// length.
INSTANTIATE_TEST_SUITE_P(Offsets, TamperedAdmissionTest,
                         ::testing::Values(0, 15, 16, 17, 100, 271, 272, 275, 276, 291));

// An object under "old" and a process under "tool", each with its own path. Wrong codes are
// counted per entry and a resting entry answers differently, so a test here must keep its wrong
// guesses on one entry few.
class CodeTest : public ModelTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(Admit(ioctl::kAddObject, "old", kPath), reply::kAddObjectSucceeded);
    ASSERT_EQ(Admit(ioctl::kAddProcess, "tool", kToolPath), reply::kAddProcessSucceeded);
  }
};

TEST_F(CodeTest, ARemovalWithAWrongCodeLeavesTheEntry) {
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "wrong", kPath), reply::kDeleteObjectFailed);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "tool", kPath), reply::kDeleteObjectFailed)
      << "the process's code is not the object's";
  EXPECT_EQ(Remove(ioctl::kDeleteProcess, "old", kToolPath), reply::kDeleteProcessFailed);
  EXPECT_EQ(List(ioctl::kListObjects)[0], kPath);
  EXPECT_EQ(List(ioctl::kListProcesses)[0], kToolPath);
}

TEST_F(CodeTest, ARemovalOfAnUnknownPathFails) {
  // The reply is the one a wrong code gets, so a removal does not tell whether the path is known.
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "old", "C:\\Nowhere"), reply::kDeleteObjectFailed);
}

// Unlike a removal, a re-key answers a wrong code and an unknown object with different texts.
TEST_F(CodeTest, ARekeyNeedsTheOldCodeAndAKnownObject) {
  EXPECT_EQ(Rekey("wrong", "new", kPath), reply::kWrongCode);
  EXPECT_EQ(Rekey("new", "old", kPath), reply::kWrongCode) << "the codes swapped";
  EXPECT_EQ(Rekey("old", "new", "C:\\Nowhere"), reply::kObjectMissing);
  EXPECT_EQ(Rekey("tool", "new", kToolPath), reply::kObjectMissing) << "processes are not re-keyed";
  // The old code still removes the object, so none of the refused re-keys stored a new one.
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "old", kPath), reply::kDeleteObjectSucceeded)
      << "nothing was changed";
}

TEST_F(CodeTest, ARekeyReplacesTheCode) {
  ASSERT_EQ(Rekey("old", "new", kPath), reply::kRekeySucceeded);
  // After the re-key the old code opens nothing: neither a further re-key nor the removal below,
  // which only "new" achieves.
  EXPECT_EQ(Rekey("old", "newer", kPath), reply::kWrongCode);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "old", kPath), reply::kDeleteObjectFailed);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "new", kPath), reply::kDeleteObjectSucceeded);
}

}  // namespace
}  // namespace kelvane
