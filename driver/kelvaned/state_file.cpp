#include "driver/kelvaned/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <utility>

#include "base/wipe.h"
#include "driver/kelvaned/new_files.h"
#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {

StateFile::StateFile(std::string path, uint32_t journalRecords)
    : path_(std::move(path)),
      journalRecords_(journalRecords),
      image_(kModelImageLength),
      saved_(new DriverModel()) {}

StateFile::~StateFile() {
  SecureWipe(image_.data(), image_.size());
  SecureWipe(journal_.data(), journal_.size());
  SecureWipeObject(record_);
  ModelWipe(saved_.get());
}

Loaded StateFile::Load(DriverModel* model, const volatile sig_atomic_t& stop, std::string* error) {
  // Not blocking: a FIFO planted there is refused at once, not waited on.
  {
    const UniqueDescriptor file(
        open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.valid() && errno != ENOENT) {
      *error = Reason(Tr("%s cannot be opened"), path_);
      return Loaded::kRefused;
    }
    const Loaded read = file.valid() ? Read(file.get(), model, stop, error) : Loaded::kYes;
    if (read != Loaded::kYes) return read;
  }
  ModelSaveImage(model, image_.data());
  ModelRestoreImage(saved_.get(), image_.data(), kModelImageLength);
  std::string unwritten;
  if (!Rewrite(model, &unwritten)) {
    // TRANSLATORS: %s says why the state file could not be written whole
    // at the start.
    fprintf(stderr, Tr("kelvaned: %s; the next change writes it whole\n"), unwritten.c_str());
  }
  return Loaded::kYes;
}

Loaded StateFile::Read(int file, DriverModel* model, const volatile sig_atomic_t& stop,
                       std::string* error) {
  struct stat status {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = Format(Tr("%s is not a regular file"), path_.c_str());
    return Loaded::kRefused;
  }
  const ssize_t header = ReadUpTo(file, image_.data(), kModelImageHeaderLength);
  if (header < 0) {
    *error = Reason(Tr("%s cannot be read"), path_);
    return Loaded::kRefused;
  }
  const uint32_t imageLength =
      header == kModelImageHeaderLength ? ModelImageLength(image_.data()) : 0;
  if (imageLength == 0 || status.st_size < static_cast<off_t>(imageLength)) {
    // TRANSLATORS: the state file's path and its size in bytes.
    *error = Format(Tr("%s is not a driver state: its %lld bytes start no image of the lists"),
                    path_.c_str(), static_cast<long long>(status.st_size));
    return Loaded::kRefused;
  }
  const uint32_t recordLength = ModelChangeRecordLength(image_.data());
  const off_t journal = status.st_size - imageLength;
  if (journal > 0) {
    // TRANSLATORS: the length of the journal behind the image, and the
    // state file's path.
    fprintf(stderr, Tr("kelvaned: reading %lld bytes of change records in %s\n"),
            static_cast<long long>(journal), path_.c_str());
  }
  // A last record cut short counts as one.
  if (journal > static_cast<off_t>(kMostJournalRecords + 1) * recordLength) {
    // TRANSLATORS: the state file's path, the records it holds, and the
    // most a state file may hold.
    *error = Format(Tr("%s holds %lld change records behind its image; a driver state holds %u "
                       "at most"),
                    path_.c_str(), static_cast<long long>(journal / recordLength),
                    static_cast<unsigned>(kMostJournalRecords));
    return Loaded::kRefused;
  }
  const ssize_t rest = ReadUpTo(file, image_.data() + header, imageLength - header);
  if (rest != static_cast<ssize_t>(imageLength - header)) {
    *error = Reason(Tr("%s cannot be read"), path_);
    return Loaded::kRefused;
  }
  if (!ModelRestoreImage(model, image_.data(), imageLength)) {
    *error = Format(
        Tr("%s is damaged or not a driver state (magic, version, checksum or an entry is wrong)"),
        path_.c_str());
    return Loaded::kRefused;
  }
  return ReadJournal(file, recordLength, model, stop, error);
}

Loaded StateFile::ReadJournal(int file, uint32_t recordLength, DriverModel* model,
                              const volatile sig_atomic_t& stop, std::string* error) {
  // Only its last record can be one whose write a crash cut short: a
  // damaged record with more behind it is not. A record is applied once
  // the next one is read, or the end, so that the last is known as such.
  // The stop flag is looked at between reads of a few hundred records.
  constexpr size_t kRecordsPerRead = 256;
  journal_.assign(kRecordsPerRead * recordLength, 0);
  off_t offset = 0;
  size_t held = 0;  // bytes read and not yet applied
  for (;;) {
    if (stop != 0) return Loaded::kStopped;
    const ssize_t length = ReadUpTo(file, journal_.data() + held, journal_.size() - held);
    if (length < 0) {
      *error = Reason(Tr("%s cannot be read"), path_);
      return Loaded::kRefused;
    }
    held += static_cast<size_t>(length);
    size_t applied = 0;
    for (; held - applied > recordLength || (length == 0 && applied < held);
         applied += recordLength) {
      const size_t take = held - applied < recordLength ? held - applied : recordLength;
      if (ModelRestoreChange(model, journal_.data() + applied, static_cast<uint32_t>(take))) {
        continue;
      }
      const bool last = length == 0 && applied + take == held;
      if (!last) {
        *error = Format(Tr("%s has a damaged change record before its last one"), path_.c_str());
        return Loaded::kRefused;
      }
      const off_t at = static_cast<off_t>(ModelImageLength(image_.data())) + offset +
                       static_cast<off_t>(applied);
      std::string kept;
      if (!KeepRefused(journal_.data() + applied, take, &kept)) {
        // TRANSLATORS: the state file's path, and why its last record
        // could not be kept aside.
        *error = Format(Tr("the last change record of %s is refused, and %s"), path_.c_str(),
                        kept.c_str());
        return Loaded::kRefused;
      }
      // TRANSLATORS: the state file's path, the record's length and its
      // offset in bytes, and the file its bytes are kept in.
      fprintf(stderr,
              Tr("kelvaned: the last change record of %s (%zu bytes at %lld) is cut short, "
                 "damaged or not a change kelvaned wrote, and is left out; it is kept in %s\n"),
              path_.c_str(), take, static_cast<long long>(at), kept.c_str());
      return Loaded::kYes;
    }
    if (length == 0) return Loaded::kYes;
    held -= applied;
    offset += static_cast<off_t>(applied);
    memmove(journal_.data(), journal_.data() + applied, held);
  }
}

bool StateFile::KeepRefused(const uint8_t* bytes, size_t length, std::string* error) {
  const std::string kept = path_ + ".refused-" + std::to_string(time(nullptr));
  if (!ReplaceWithNewFile(kept, bytes, length, error).valid()) return false;
  *error = kept;
  return true;
}

bool StateFile::Save(DriverModel* model, std::string* error) {
  // A change of every row, when the record's clock is numbered anew, has
  // no record of its own: the state is written whole.
  const bool recorded = ModelSaveChange(model, ModelLastChange(model), record_);
  const bool appending = recorded && file_.valid() && records_ < journalRecords_;
  if (appending ? Append(error) : Rewrite(model, error)) {
    if (appending) {
      ModelRestoreChange(saved_.get(), record_, kModelChangeRecordLength);
    } else {
      ModelRestoreImage(saved_.get(), image_.data(), kModelImageLength);
    }
    return true;
  }
  // Undone: the model gets back the lists and the record as on disk, its
  // clock too.
  ModelSaveImage(saved_.get(), image_.data());
  ModelRestoreImage(model, image_.data(), kModelImageLength);
  // A record that could not be cut off again goes with the file it is in.
  std::string unwritten;
  if (appending && !file_.valid()) Rewrite(model, &unwritten);
  return false;
}

bool StateFile::Append(std::string* error) {
  if (WriteAllAt(file_.get(), record_, kModelChangeRecordLength, length_) &&
      fdatasync(file_.get()) == 0) {
    length_ += kModelChangeRecordLength;
    ++records_;
    return true;
  }
  *error = Reason(Tr("cannot append a change to %s"), path_);
  if (ftruncate(file_.get(), length_) != 0 || fdatasync(file_.get()) != 0) file_.reset();
  return false;
}

bool StateFile::Rewrite(const DriverModel* model, std::string* error) {
  ModelSaveImage(model, image_.data());
  UniqueDescriptor file = ReplaceWithNewFile(path_, image_.data(), kModelImageLength, error);
  if (!file.valid()) return false;
  file_ = std::move(file);
  length_ = kModelImageLength;
  records_ = 0;
  return true;
}

}  // namespace kelvane::daemon
