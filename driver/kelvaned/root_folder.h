// The daemon's root folder, the one the posix platform finds
// (standin/root.h): dev/ for the device socket, system32/ for the list export
// files, driver.state for the lists. Folders are the owner's alone (0700),
// a root whose folders or state another user could write is refused, and
// one daemon at a time serves a root.
#ifndef KELVANE_DRIVER_KELVANED_ROOT_FOLDER_H
#define KELVANE_DRIVER_KELVANED_ROOT_FOLDER_H

#include <string>
#include <utility>

#include "base/unique_descriptor.h"
#include "standin/root.h"
#include "wire/control_codes.h"

namespace kelvane::daemon {

class RootFolder {
 public:
  explicit RootFolder(std::string root) : root_(std::move(root)) {}
  ~RootFolder();  // removes the socket, releases the lock
  RootFolder(const RootFolder&) = delete;
  RootFolder& operator=(const RootFolder&) = delete;

  std::string StatePath() const { return root_ + "/driver.state"; }
  std::string SocketPath() const { return standin::DevicePath(root_, kDriverName); }

  // Creates the folders that are missing, checks the owner and modes of
  // the folders and the state, and takes the root's lock. False, with the
  // reason and what fixes it, when the folders cannot be made, another user
  // could change them or the state, or another daemon serves this root.
  bool Prepare(std::string* error);

  // The listening socket at SocketPath(), readable and writable by the
  // owner alone; empty, with the reason, when it cannot be made.
  UniqueDescriptor Listen(std::string* error);

 private:
  std::string root_;
  UniqueDescriptor lock_;
  bool listening_ = false;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_ROOT_FOLDER_H
