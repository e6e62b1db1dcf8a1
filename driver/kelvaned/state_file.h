// The model's lists on disk, DIR/driver.state: written whole to a temporary
// file, flushed and renamed over the old state after every change, readable
// by the owner alone. A state that does not parse is refused and left as it
// is, never replaced by empty lists.
#ifndef KELVANE_DRIVER_KELVANED_STATE_FILE_H
#define KELVANE_DRIVER_KELVANED_STATE_FILE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "driver/model/model.h"

namespace kelvane::daemon {

class StateFile {
 public:
  explicit StateFile(std::string path);
  ~StateFile();  // wipes the images: they hold credential digests
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::string& path() const { return path_; }

  // Gives the model the lists on disk; a missing file is empty lists. False,
  // with the reason in `error` and the file untouched, when it cannot.
  bool Load(DriverModel* model, std::string* error);

  // Writes the model's lists. When that fails the model gets back the lists
  // last written, so that it never reports a change the disk lacks.
  bool Save(DriverModel* model, std::string* error);

 private:
  bool Write(const std::vector<uint8_t>& image, std::string* error) const;

  std::string path_;
  std::vector<uint8_t> saved_;    // the image on disk
  std::vector<uint8_t> pending_;  // the image being written
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_STATE_FILE_H
