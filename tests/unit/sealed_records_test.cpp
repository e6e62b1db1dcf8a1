// The three request builders against vectors computed independently of our
// MD5 and SM4, and their scratch memory.
#include "src/commands/sealed_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_test.h"
#include "tests/unit/request_vectors.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::FakeTest;
using testing::RequestVector;

// The challenge byte read as a signed 8-bit value, widened with its sign.
int32_t NonceValue(const RequestVector& vector) {
  const auto bytes = vector.Bytes("nonce");
  // ADD_FAILURE records a failure without leaving the function, which a function that returns a
  // value needs, so the caller goes on with a nonce of 0.
  if (bytes.size() != 1) {
    ADD_FAILURE() << "vector \"" << vector.comment << "\": nonce is not one byte";
    return 0;
  }
  // 0x7F stays 127, 0x80 becomes 128 - 256 = -128, and 0xFF becomes -1.
  return bytes[0] < 0x80 ? bytes[0] : bytes[0] - 256;
}

// Copies the whole object representation, padding included, so a comparison covers all
// sizeof(Request) bytes and not just the named fields.
template <typename Request>
std::vector<std::uint8_t> BytesOf(const Request& request) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof request);
}

// Builds the vector's request into storage full of garbage, so that a byte
// the builder forgets to zero shows.
template <typename Request, typename Build>
std::vector<std::uint8_t> BuildOverGarbage(const Build& build) {
  Request request;
  std::memset(&request, 0xA5, sizeof request);
  // The build must return true, so a test that expects a builder to fail passes a lambda that
  // negates its result.
  EXPECT_TRUE(build(&request));
  return BytesOf(request);
}

std::vector<std::uint8_t> Build(const RequestVector& v) {
  const std::string kind = v.Field("kind");
  const std::string path = v.Text("path");
  const int32_t nonce = NonceValue(v);
  if (kind == "admission") {
    const std::string code = v.Text("code");
    const auto key = v.Bytes("key");
    EXPECT_EQ(key.size(), kSm4KeyLength);
    // EXPECT_EQ does not stop the function. The builder gets only a pointer to the key, so a short
    // one must not reach it.
    if (key.size() != kSm4KeyLength) return {};
    return BuildOverGarbage<AdmissionRequest>([&](AdmissionRequest* request) {
      return BuildAdmissionRequest(code.c_str(), path.c_str(), nonce, key.data(), request);
    });
  }
  if (kind == "removal") {
    const std::string code = v.Text("code");
    return BuildOverGarbage<RemovalRequest>([&](RemovalRequest* request) {
      return BuildRemovalRequest(code.c_str(), path.c_str(), nonce, request);
    });
  }
  if (kind == "rekey") {
    const std::string oldCode = v.Text("old_code");
    const std::string newCode = v.Text("new_code");
    return BuildOverGarbage<RekeyRequest>([&](RekeyRequest* request) {
      return BuildRekeyRequest(oldCode.c_str(), newCode.c_str(), path.c_str(), nonce, request);
    });
  }
  ADD_FAILURE() << "vector \"" << v.comment << "\": unknown kind " << kind;
  return {};
}

class SealedRecordsTest : public FakeTest {};

TEST_F(SealedRecordsTest, EveryBuilderGivesTheVectorsBytes) {
  const auto vectors = testing::ReadRequestVectors(KELVANE_REQUEST_VECTORS);
  // Collects the kinds seen in the file. Without the check after the loop, an empty file or one
  // that lacks a kind would pass unnoticed.
  std::set<std::string> kinds;
  for (const RequestVector& vector : vectors) {
    SCOPED_TRACE(vector.comment);
    kinds.insert(vector.Field("kind"));
    EXPECT_EQ(Build(vector), vector.Bytes("request"));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"admission", "removal", "rekey"}));
}

TEST_F(SealedRecordsTest, TheScratchIsOneBlockWipedBeforeItsRelease) {
  const uint8_t key[kSm4KeyLength] = {1, 2, 3};
  AdmissionRequest admission;
  RemovalRequest removal;
  RekeyRequest rekey;
  ASSERT_TRUE(BuildAdmissionRequest("code", "C:\\a", 7, key, &admission));
  ASSERT_TRUE(BuildRemovalRequest("code", "C:\\a", 7, &removal));
  ASSERT_TRUE(BuildRekeyRequest("old", "new", "C:\\a", 7, &rekey));
  // Three builds and three allocations: each builder takes one block, success or failure being
  // settled by the assertions above.
  EXPECT_EQ(Count(Call::kHeapAlloc), 3u);
  // Fatal on a mismatch, because the loop below would check nothing if no release had been
  // recorded.
  ASSERT_EQ(fake.releases().size(), 3u);
  for (const auto& release : fake.releases()) {
    EXPECT_TRUE(release.wiped) << "a block of " << release.bytes << " bytes";
  }
  // Both counts are unsigned, so a sum of zero means that neither call was made.
  EXPECT_EQ(Count(Call::kCreateFile) + Count(Call::kDeviceIoControl), 0u) << "builders are pure";
}

TEST_F(SealedRecordsTest, NoScratchMemoryLeavesAZeroRequest) {
  // Set before the builds, so each builder meets the failed allocation. The lambdas below negate
  // the result because BuildOverGarbage expects true, while here the builder must return false.
  fake.FailAll(Call::kHeapAlloc);
  const uint8_t key[kSm4KeyLength] = {};
  const auto admission = BuildOverGarbage<AdmissionRequest>(
      [&](AdmissionRequest* r) { return !BuildAdmissionRequest("code", "C:\\a", 7, key, r); });
  const auto removal = BuildOverGarbage<RemovalRequest>(
      [&](RemovalRequest* r) { return !BuildRemovalRequest("code", "C:\\a", 7, r); });
  const auto rekey = BuildOverGarbage<RekeyRequest>(
      [&](RekeyRequest* r) { return !BuildRekeyRequest("old", "new", "C:\\a", 7, r); });
  // The storage started as 0xA5 throughout, so zeros here show that the builder cleared the whole
  // request on its failure path too.
  EXPECT_EQ(admission, std::vector<std::uint8_t>(sizeof(AdmissionRequest), 0));
  EXPECT_EQ(removal, std::vector<std::uint8_t>(sizeof(RemovalRequest), 0));
  EXPECT_EQ(rekey, std::vector<std::uint8_t>(sizeof(RekeyRequest), 0));
  // No allocation succeeded, so there is no block that a builder could rightly release.
  EXPECT_TRUE(fake.releases().empty());
}

}  // namespace
}  // namespace kelvane
