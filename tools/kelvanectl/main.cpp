// kelvanectl: the administration tool of the kelvane file-protection driver.
#include <stdio.h>

#include <new>

#include "base/process_guard.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/run.h"
#include "tools/kelvanectl/terminal.h"

int main(int argc, char** argv) {
  try {
    kelvane::frontend::StartTranslation();
    if (!kelvane::GuardProcessMemory()) {
      kelvane::ctl::Print(
          stderr, "kelvanectl: %s\n",
          kelvane::frontend::Tr("cannot keep this process's memory from other processes"));
      return kelvane::ctl::kExitOsError;
    }
    return kelvane::ctl::Run(kelvane::ctl::terminal::Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    kelvane::ctl::Print(stderr, "kelvanectl: %s\n", kelvane::frontend::Tr("out of memory"));
    return kelvane::ctl::kExitOsError;
  }
}
