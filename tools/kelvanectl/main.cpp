// kelvanectl: the administration tool of the kelvane file-protection driver.
#include <stdio.h>

#include <new>

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/run.h"
#include "tools/kelvanectl/terminal.h"

int main(int argc, char** argv) {
  try {
    kelvane::frontend::StartTranslation();
    return kelvane::ctl::Run(kelvane::ctl::terminal::Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "kelvanectl: %s\n", kelvane::frontend::Tr("out of memory"));
    return kelvane::ctl::kExitOsError;
  }
}
