// The library against the driver model hosted in-process by the fake
// platform: whole command sequences on the virtual clock, the model
// verifying every sealed request the library's builders made.
#include <gtest/gtest.h>

#include "kelvane.h"
#include "src/channel/device.h"
#include "tests/support/entry_life.h"
#include "tests/support/fake_test.h"
#include "tests/support/model_driver.h"
#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

class ModelHostedTest : public SystemDirectoryTest {
 protected:
  ~ModelHostedTest() override { EXPECT_EQ(driver.OpenHandles(), 0u); }

  ExportReader Exports() {
    return [this](const char* name) { return Read(name).value_or("missing"); };
  }

  ModelDriver driver{fake};
};

TEST_F(ModelHostedTest, ControlledObject) {
  ControlledObjectLife(Exports());
  EXPECT_EQ(fake.clock(), 8 * kSettleDelayMs) << "one settle delay per command";
}

TEST_F(ModelHostedTest, TrustedProcess) { TrustedProcessLife(Exports()); }

TEST_F(ModelHostedTest, NonControlledDirectory) { NonControlledDirectoryLife(Exports()); }

// The library sends a challenge byte sign-extended; the driver expects it so.
TEST_F(ModelHostedTest, NoncesAboveSevenBitsBindTheRequest) {
  for (const uint8_t nonce : {0x7F, 0x80, 0x85, 0xFF}) {
    driver.random().Script({nonce});
    EXPECT_EQ(OnAddProcess("code", kDataPath), KELVANE_PROCESS_ADD_ADDED) << int{nonce};
    driver.random().Script({nonce});
    EXPECT_EQ(OnPaDelete(kDataPath, "code"), KELVANE_PROCESS_DELETE_REMOVED) << int{nonce};
  }
}

}  // namespace
}  // namespace kelvane
