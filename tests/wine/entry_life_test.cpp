// The life of an entry in each list through kelvane.dll and kelvane.sys:
// kernel32's CreateFileA and DeviceIoControl, the driver's IRPs, and the
// export files in the real system directory, with Windows' line ends.
#include "tests/support/entry_life.h"

#include "tests/support/kernel_service.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

class EntryLifeTest : public RunningDriverTest {
 protected:
  ExportReader Exports() { return SystemFile; }
};

TEST_F(EntryLifeTest, ControlledObject) { ControlledObjectLife(Exports()); }
TEST_F(EntryLifeTest, TrustedProcess) { TrustedProcessLife(Exports()); }
TEST_F(EntryLifeTest, NonControlledDirectory) { NonControlledDirectoryLife(Exports()); }

}  // namespace
}  // namespace kelvane
