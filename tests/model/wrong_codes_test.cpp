// Online guessing of a code: after its free wrong codes an entry rests,
// and a sealed request on it is refused without its seal being opened,
// with the reply a failed request of its kind gets, until the model's
// clock has passed the rest; rests double up to their longest.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/model/model_test.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

constexpr char kPath[] = "C:\\Data\\Plans";
constexpr char kCode[] = "right code";
constexpr char kWrong[] = "a guess";
constexpr char kNewCode[] = "new code";

// One kind of request an attacker guesses a code with.
struct Guessed {
  const char* name;
  uint32_t addCode;
  uint32_t removeCode;     // the removal of the entry's list
  bool rekey;              // guesses with re-keys, else with removals
  const char* wrongReply;  // to a wrong code
  const char* restReply;   // on a resting entry
  const char* rightReply;  // to the right code
};
void PrintTo(const Guessed& value, std::ostream* out) { *out << value.name; }

const Guessed kGuessed[] = {
    {"ObjectRemoval", ioctl::kAddObject, ioctl::kDeleteObject, false, reply::kDeleteObjectFailed,
     reply::kDeleteObjectFailed, reply::kDeleteObjectSucceeded},
    {"ProcessRemoval", ioctl::kAddProcess, ioctl::kDeleteProcess, false,
     reply::kDeleteProcessFailed, reply::kDeleteProcessFailed, reply::kDeleteProcessSucceeded},
    {"Rekey", ioctl::kAddObject, ioctl::kDeleteObject, true, reply::kWrongCode, reply::kRekeyFailed,
     reply::kRekeySucceeded},
};

class WrongCodesTest : public testing::ModelTest, public ::testing::WithParamInterface<Guessed> {
 protected:
  void SetUp() override { ASSERT_NE(Admit(GetParam().addCode, kCode, kPath), "refused"); }
  // The guessed request with `code` on kPath; its reply.
  std::string Send(const char* code) {
    return GetParam().rekey ? Rekey(code, kNewCode, kPath)
                            : Remove(GetParam().removeCode, code, kPath);
  }
  // Wrong codes until the entry rests.
  void GuessFreely() {
    for (uint32_t i = 0; i < kModelFreeWrongCodes; ++i) {
      ASSERT_EQ(Send(kWrong), GetParam().wrongReply) << i;
    }
  }
  uint32_t Refused(ModelRefusal why) { return ModelRefusals(model(), why); }
};

TEST_P(WrongCodesTest, TheFreeWrongCodesLeaveTheRightOneWorking) {
  GuessFreely();
  EXPECT_EQ(Refused(ModelRefusal::kSeal), kModelFreeWrongCodes);
  EXPECT_EQ(Send(kCode), GetParam().rightReply);
  EXPECT_EQ(Refused(ModelRefusal::kResting), 0u);
}

TEST_P(WrongCodesTest, OneMoreRestsTheEntryAndEvenTheRightCodeWaits) {
  GuessFreely();
  EXPECT_EQ(Send(kWrong), GetParam().wrongReply) << "the sixth is still looked at";
  clock().Advance(kModelFirstRestMs - 1);
  EXPECT_EQ(Send(kCode), GetParam().restReply);
  EXPECT_EQ(Send(kWrong), GetParam().restReply);
  EXPECT_EQ(Refused(ModelRefusal::kSeal), kModelFreeWrongCodes + 1) << "the rest opens no seal";
  EXPECT_EQ(Refused(ModelRefusal::kResting), 2u);
  clock().Advance(1);
  EXPECT_EQ(Send(kCode), GetParam().rightReply);
}

TEST_P(WrongCodesTest, RestsDoubleUpToTheLongest) {
  GuessFreely();
  uint64_t rest = kModelFirstRestMs;
  for (int guess = 0; guess < 10; ++guess) {
    ASSERT_EQ(Send(kWrong), GetParam().wrongReply) << guess;
    clock().Advance(rest - 1);
    ASSERT_EQ(Send(kWrong), GetParam().restReply) << "rest " << rest;
    clock().Advance(1);
    rest = std::min(2 * rest, kModelLongestRestMs);
  }
  EXPECT_EQ(rest, kModelLongestRestMs) << "ten rests reach the longest";
}

TEST_P(WrongCodesTest, AChangeOfTheEntryStartsTheCountAgain) {
  GuessFreely();
  ASSERT_EQ(Send(kCode), GetParam().rightReply);
  // Back under the right code where the change took it away.
  if (GetParam().rekey) {
    ASSERT_EQ(Rekey(kNewCode, kCode, kPath), reply::kRekeySucceeded);
  } else {
    ASSERT_NE(Admit(GetParam().addCode, kCode, kPath), "refused");
  }
  GuessFreely();
  EXPECT_EQ(Send(kCode), GetParam().rightReply);
}

TEST_P(WrongCodesTest, AnotherEntryDoesNotRest) {
  constexpr char kOther[] = "C:\\Data\\Other";
  ASSERT_NE(Admit(GetParam().addCode, kCode, kOther), "refused");
  GuessFreely();
  ASSERT_EQ(Send(kWrong), GetParam().wrongReply);
  const char* removed = GetParam().removeCode == ioctl::kDeleteObject
                            ? reply::kDeleteObjectSucceeded
                            : reply::kDeleteProcessSucceeded;
  EXPECT_EQ(Remove(GetParam().removeCode, kCode, kOther), removed);
}

// The rate an attacker keeps for an hour of the model's clock, trying
// every second: as fast as the rests, whole seconds each, let one through.
TEST_P(WrongCodesTest, AnHourOfGuessingLooksAtAboutAMinutesWorthOfCodes) {
  constexpr uint64_t kHourMs = 3600000;
  for (uint64_t elapsed = 0; elapsed < kHourMs; elapsed += kModelFirstRestMs) {
    Send(kWrong);
    clock().Advance(kModelFirstRestMs);
  }
  const uint32_t looked = Refused(ModelRefusal::kSeal);
  EXPECT_LE(looked, kModelFreeWrongCodes + 6 + kHourMs / kModelLongestRestMs) << looked;
}

INSTANTIATE_TEST_SUITE_P(Requests, WrongCodesTest, ::testing::ValuesIn(kGuessed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
