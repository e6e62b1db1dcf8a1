// A root deeper than a socket address holds (107 bytes): kelvaned serves
// it, and the library and the probe reach it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/daemon_test.h"
#include "tests/support/entry_life.h"
#include "tools/frontend/driver_probe.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

class DeepRootTest : public DaemonTest {
 protected:
  DeepRootTest() : DaemonTest(std::string(60, 'd') + "/" + std::string(60, 'e') + "/root") {}
};

TEST_F(DeepRootTest, ServesTheLibraryAndTheProbe) {
  ASSERT_GT(SocketPath().string().size(), 108u);
  StartDaemon();
  ControlledObjectLife([this](const char* name) { return ExportFile(name); });
  const frontend::DriverProbe probe = frontend::ProbeDriver();
  EXPECT_FALSE(probe.absent) << probe.finding;
  EXPECT_EQ(probe.place, SocketPath().string());
}

}  // namespace
}  // namespace kelvane
