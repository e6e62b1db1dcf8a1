// What the program, or a test, gives the main window: the library it
// calls, how it picks paths, and whether closing it ends the program.
#ifndef KELVANE_ADMIN_WINDOW_SETUP_H
#define KELVANE_ADMIN_WINDOW_SETUP_H

#include "tools/admin/picker.h"
#include "tools/frontend/library.h"

namespace kelvane::admin {

struct WindowSetup {
  const frontend::Api* api;  // the loaded library; outlives the window
  PickPaths pick = PickWithFileDialog;
  bool quitWhenClosed = true;  // the program ends with its window
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_WINDOW_SETUP_H
