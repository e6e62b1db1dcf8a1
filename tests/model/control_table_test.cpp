// The control codes and their exact lengths: the model serves the table's
// requests and refuses, without touching the output, everything else.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/model/model_test.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

using testing::Answer;
using testing::ModelTest;
using ControlTest = ModelTest;

// One control code with the exact input and output lengths it takes. The tests also use it for a
// request with a length made wrong on purpose.
struct Row {
  uint32_t code;
  uint32_t inLength;
  uint32_t outLength;
};
// gtest finds this by argument-dependent lookup, so a failing case is named by its code in hex and
// not by the raw bytes of the row.
void PrintTo(const Row& row, std::ostream* out) { *out << std::hex << row.code; }

constexpr Row kTable[] = {
    {ioctl::kNonceAdd, 0, 1},         {ioctl::kNonceObj, 0, 1},
    {ioctl::kNoncePw, 0, 1},          {ioctl::kAddObject, 292, 64},
    {ioctl::kDeleteObject, 276, 64},  {ioctl::kRekeyObject, 292, 64},
    {ioctl::kNonceUpdate, 0, 1},      {ioctl::kNonceDelete, 0, 1},
    {ioctl::kListObjects, 0, 131072}, {ioctl::kAddNoCtrl, 256, 64},
    {ioctl::kDeleteNoCtrl, 256, 64},  {ioctl::kAddProcess, 292, 64},
    {ioctl::kDeleteProcess, 276, 64}, {ioctl::kListProcesses, 0, 131072},
    {ioctl::kListNoCtrl, 0, 131072},
};

// A request that every code with input can take: a short path, the rest 0.
std::vector<uint8_t> Input(uint32_t length) {
  // The vector starts out zeroed, so only bytes that must differ from zero are set below.
  std::vector<uint8_t> in(length);
  // A request that is nothing but a path becomes the one-character path "C", ended by the zero
  // behind it. Inputs of other lengths stay all zero.
  if (length == sizeof(PathRequest)) in[0] = 'C';
  return in;
}

class ControlTableTest : public ModelTest, public ::testing::WithParamInterface<Row> {};

// Being served means that the code and both lengths were taken. The reply's text is not compared,
// so a request of zeros may well be answered with a failure text.
TEST_P(ControlTableTest, ServesTheTableLengths) {
  const Row row = GetParam();
  const Answer answer = Control(Open(), row.code, Input(row.inLength), row.outLength);
  EXPECT_TRUE(answer.served);
  EXPECT_FALSE(answer.bytes.empty());
  EXPECT_LE(answer.bytes.size(), row.outLength);
}

TEST_P(ControlTableTest, RefusesEveryOtherLength) {
  const Row row = GetParam();
  const uint32_t handle = Open();
  // For kAddNoCtrl (256 in, 64 out) these are 257/64, 256/65, 256/63, 0/64 and 256/0. For a code
  // without input the first and fourth coincide, and for an output of one byte the third and fifth
  // do.
  const Row wrong[] = {
      {row.code, row.inLength + 1, row.outLength},
      {row.code, row.inLength, row.outLength + 1},
      {row.code, row.inLength, row.outLength - 1},
      {row.code, row.inLength == 0 ? 1u : 0u, row.outLength},
      {row.code, row.inLength, 0},
  };
  for (const Row& request : wrong) {
    // The extra byte shows a write past the end and keeps the pointer non-null when the output
    // length is 0.
    std::vector<uint8_t> out(request.outLength + 1, 0xEE);
    uint32_t returned = 7;
    const std::vector<uint8_t> in = Input(request.inLength);
    // Called directly, since the test must see the raw output buffer and the returned count after
    // a refusal. The count starts at 7, so the 0 expected below has to be written by the call.
    EXPECT_FALSE(ModelControl(model(), handle, request.code, in.data(), request.inLength,
                              out.data(), request.outLength, &returned))
        << std::hex << request.code << " in " << std::dec << request.inLength << " out "
        << request.outLength;
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(out, std::vector<uint8_t>(request.outLength + 1, 0xEE)) << "output untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, ControlTableTest, ::testing::ValuesIn(kTable),
                         [](const auto& info) {
                           // "Code" and eight hex digits take 12 characters and the NUL, which
                           // fits. gtest wants names that are unique and made of letters, digits
                           // and underscores.
                           char name[16];
                           snprintf(name, sizeof name, "Code%08X", info.param.code);
                           return std::string(name);
                         });

TEST_F(ControlTest, RefusesCodesOutsideTheTable) {
  const uint32_t handle = Open();
  const uint32_t others[] = {
      0,
      KELVANE_CTL_CODE(3),               // the function below the first
      KELVANE_CTL_CODE(10),              // a gap in the table
      KELVANE_CTL_CODE(36),              // the function after the last
      ioctl::kNonceAdd & ~3u,             // METHOD_BUFFERED
      ioctl::kNonceAdd | (3u << 14),      // another access
      (0x4321u << 16) | (4u << 2) | 2u,  // another device type
  };
  for (const uint32_t code : others) {
    // Every code is tried with the lengths of each row, so that a refusal cannot come from the
    // lengths alone.
    for (const Row& row : kTable) {
      EXPECT_FALSE(Control(handle, code, Input(row.inLength), row.outLength).served)
          << std::hex << code;
    }
  }
}

TEST_F(ControlTest, RefusesHandlesThatAreNotOpen) {
  const uint32_t closed = Open();
  ModelClose(model(), closed);
  // The code and lengths are ones the table serves, which leaves the handle as the only reason to
  // refuse.
  for (const uint32_t handle : {kNoModelHandle, closed, kModelHandles + 1, 0xFFFFFFFFu}) {
    EXPECT_FALSE(Control(handle, ioctl::kNonceAdd, {}, kNonceLength).served) << handle;
  }
}

TEST_F(ControlTest, OpensAsManyHandlesAsItHoldsAndReusesClosedOnes) {
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < kModelHandles; ++i) handles.push_back(Open());
  EXPECT_EQ(Open(), kNoModelHandle);
  ModelClose(model(), handles[7]);
  // With every handle taken, the one just closed is the only one left to give, so the same number
  // must come back.
  EXPECT_EQ(Open(), handles[7]);
}

TEST_F(ControlTest, RefusesAMissingBuffer) {
  const uint32_t handle = Open();
  uint8_t out[kReplyLength];
  uint32_t returned = 0;
  // Both lengths are right for kAddNoCtrl, so only the null pointer can cause the refusal: first
  // the input, then the output.
  EXPECT_FALSE(
      ModelControl(model(), handle, ioctl::kAddNoCtrl, nullptr, 256, out, kReplyLength, &returned));
  const std::vector<uint8_t> in = Input(256);
  EXPECT_FALSE(ModelControl(model(), handle, ioctl::kAddNoCtrl, in.data(), 256, nullptr,
                            kReplyLength, &returned));
}

}  // namespace
}  // namespace kelvane
