// kelvanectl: the administration tool of the kelvane file-protection driver.
#include <stdio.h>

#include <new>

#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/run.h"
#include "tools/kelvanectl/terminal.h"

int main(int argc, char** argv) {
  try {
    return kelvane::ctl::Run(kelvane::ctl::terminal::Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    fputs("kelvanectl: out of memory\n", stderr);
    return kelvane::ctl::kExitOsError;
  }
}
