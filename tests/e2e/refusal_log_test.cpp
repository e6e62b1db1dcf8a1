// kelvaned's refusal lines on its own clock: each reason's first refusal
// told at once, the rest when that reason's minute is up (the server's
// timer asks when, with Due), every count left at shutdown, none twice.
#include "driver/kelvaned/refusal_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelvane::daemon {
namespace {

class RefusalLogTest : public ::testing::Test {
 protected:
  RefusalLogTest() : model_(new DriverModel()) {}

  // `count` more refusals for `why`, noted at `nowMs`; what was written.
  std::string Refuse(ModelRefusal why, uint32_t count, int64_t nowMs) {
    model_->refusals[static_cast<uint32_t>(why)] += count;
    return Written([&] { log_.Note(*model_, Peer{1000, 4242}, nowMs); });
  }
  template <typename Step>
  std::string Written(Step step) {
    ::testing::internal::CaptureStderr();
    step();
    return ::testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<DriverModel> model_;
  EventLog events_;
  RefusalLog log_{&events_};
};

constexpr char kSeal[] = "its seal does not open";
constexpr char kNonce[] = "its nonce is not the one drawn";

TEST_F(RefusalLogTest, TheRestOfAReasonIsToldWhenItsMinuteIsUp) {
  EXPECT_NE(Refuse(ModelRefusal::kSeal, 1, 0).find("refused 1 sealed request"), std::string::npos);
  EXPECT_EQ(Refuse(ModelRefusal::kSeal, 3000, 1000), "");
  EXPECT_EQ(log_.Due(), kRefusalLogIntervalMs);
  EXPECT_EQ(Written([&] { log_.Tell(kRefusalLogIntervalMs - 1); }), "");
  const std::string told = Written([&] { log_.Tell(kRefusalLogIntervalMs); });
  EXPECT_NE(told.find("refused 3000 sealed requests since the last such line: its seal"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("(the last from uid 1000, pid 4242)"), std::string::npos) << told;
  EXPECT_EQ(log_.Due(), -1) << "nothing waits";
}

TEST_F(RefusalLogTest, EachReasonHasItsOwnLineAndMinute) {
  Refuse(ModelRefusal::kSeal, 1, 0);
  Refuse(ModelRefusal::kSeal, 3000, 10);
  const std::string nonce = Refuse(ModelRefusal::kNonce, 1, 20);
  EXPECT_NE(nonce.find(kNonce), std::string::npos) << "a new reason is told at once";
  EXPECT_EQ(nonce.find(kSeal), std::string::npos) << "and hides no other";
  Refuse(ModelRefusal::kNonce, 2, 30);
  EXPECT_EQ(log_.Due(), kRefusalLogIntervalMs) << "the earlier of the two minutes";
  const std::string first = Written([&] { log_.Tell(kRefusalLogIntervalMs); });
  EXPECT_NE(first.find(kSeal), std::string::npos);
  EXPECT_EQ(first.find(kNonce), std::string::npos);
  EXPECT_EQ(log_.Due(), kRefusalLogIntervalMs + 20);
}

TEST_F(RefusalLogTest, ShutdownTellsEveryCountLeftAndNothingTwice) {
  Refuse(ModelRefusal::kSeal, 1, 0);
  Refuse(ModelRefusal::kReplay, 1, 0);
  Refuse(ModelRefusal::kSeal, 20, 5);
  Refuse(ModelRefusal::kReplay, 7, 5);
  const std::string flushed = Written([&] { log_.Flush(); });
  EXPECT_NE(flushed.find("refused 20 sealed requests"), std::string::npos) << flushed;
  EXPECT_NE(flushed.find("refused 7 sealed requests"), std::string::npos) << flushed;
  EXPECT_EQ(Written([&] { log_.Flush(); }), "");
  EXPECT_EQ(log_.Due(), -1);
}

}  // namespace
}  // namespace kelvane::daemon
