// The model's lists and its record of accepted sealed requests on disk,
// DIR/driver.state, readable by the owner alone: an image of both, then a
// journal of the changes made since, one change record each. A change is appended and flushed before it is
// answered; when that fails it is cut off again and the change undone, so
// that nothing reported done is lost and nothing else is kept. The file is
// written whole (a new file under a temporary name, flushed and renamed
// over the old one) at start, with the journal folded into the image, and
// again once the journal holds its bound of records; with a bound of 0 at
// every change. A state that does not parse is refused and left as it is,
// never replaced by empty lists. A last record left out at start is kept
// beside the state, in DIR/driver.state.refused-SECONDS, before the fold
// erases it.
#ifndef KELVANE_DRIVER_KELVANED_STATE_FILE_H
#define KELVANE_DRIVER_KELVANED_STATE_FILE_H

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "base/unique_descriptor.h"
#include "driver/model/model.h"

namespace kelvane::daemon {

// Changes journaled before the state is written whole again, by default
// and at most: the journal is read through at every start, so its bound
// bounds the start. A state holding more records is refused.
inline constexpr uint32_t kDefaultJournalRecords = 1024;
inline constexpr uint32_t kMostJournalRecords = 16384;

enum class Loaded { kYes, kStopped, kRefused };

class StateFile {
 public:
  StateFile(std::string path, uint32_t journalRecords);
  ~StateFile();  // closes the file and wipes the lists: they hold credential digests
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::string& path() const { return path_; }

  // Gives the model the lists on disk, the journal applied (a last record
  // cut short or damaged, as a crash in its write leaves it, or one the
  // model refuses, is left out, logged and kept aside), and writes the
  // state whole; a missing file is empty lists. kRefused, with the reason
  // in `error` and the file untouched, when it cannot read them; kStopped,
  // the file untouched, when `stop` is set while it reads.
  Loaded Load(DriverModel* model, const volatile sig_atomic_t& stop, std::string* error);

  // Persists the model's last change (the slot and row it wrote, or the
  // whole state when it wrote every row). When that fails the model gets
  // back the lists and record as on disk, so that it never reports a
  // change the disk lacks.
  bool Save(DriverModel* model, std::string* error);

 private:
  Loaded Read(int file, DriverModel* model, const volatile sig_atomic_t& stop,
              std::string* error);
  // Applies the journal behind the image, `recordLength` bytes a record.
  Loaded ReadJournal(int file, uint32_t recordLength, DriverModel* model,
                     const volatile sig_atomic_t& stop, std::string* error);
  // Copies the refused last record to a file of its own beside the state.
  bool KeepRefused(const uint8_t* bytes, size_t length, std::string* error);
  bool Append(std::string* error);
  bool Rewrite(const DriverModel* model, std::string* error);

  std::string path_;
  uint32_t journalRecords_;
  UniqueDescriptor file_;  // the state last written, kept open to append to; empty: write it whole
  off_t length_ = 0;       // its length: the image and the records behind it
  uint32_t records_ = 0;   // the records behind the image
  std::vector<uint8_t> image_;
  std::vector<uint8_t> journal_;        // records read at a time at start
  std::unique_ptr<DriverModel> saved_;  // the lists as on disk
  uint8_t record_[kModelChangeRecordLength] = {};
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_STATE_FILE_H
