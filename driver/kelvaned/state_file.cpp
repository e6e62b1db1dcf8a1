#include "driver/kelvaned/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "base/wipe.h"
#include "driver/kelvaned/new_files.h"

namespace kelvane::daemon {

StateFile::StateFile(std::string path, uint32_t journalRecords)
    : path_(std::move(path)),
      journalRecords_(journalRecords),
      image_(kModelImageLength),
      saved_(new DriverModel()) {}

StateFile::~StateFile() {
  SecureWipe(image_.data(), kModelImageLength);
  SecureWipeObject(record_);
  ModelWipe(saved_.get());
}

bool StateFile::Load(DriverModel* model, std::string* error) {
  // Not blocking: a FIFO planted there is refused at once, not waited on.
  {
    const UniqueDescriptor file(
        open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.valid() && errno != ENOENT) {
      *error = Reason(path_ + " cannot be opened");
      return false;
    }
    if (file.valid() && !Read(file.get(), model, error)) return false;
  }
  ModelSaveImage(model, image_.data());
  ModelRestoreImage(saved_.get(), image_.data(), kModelImageLength);
  std::string unwritten;
  if (!Rewrite(model, &unwritten)) {
    fprintf(stderr, "kelvaned: %s; the next change writes it whole\n", unwritten.c_str());
  }
  return true;
}

bool StateFile::Read(int file, DriverModel* model, std::string* error) {
  struct stat status {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = path_ + " is not a regular file";
    return false;
  }
  if (status.st_size < static_cast<off_t>(kModelImageLength)) {
    *error = path_ + " has " + std::to_string(status.st_size) + " bytes; a driver state has " +
             std::to_string(kModelImageLength) + " or more";
    return false;
  }
  if (ReadUpTo(file, image_.data(), kModelImageLength) != static_cast<ssize_t>(kModelImageLength)) {
    *error = Reason(path_ + " cannot be read");
    return false;
  }
  if (!ModelRestoreImage(model, image_.data(), kModelImageLength)) {
    *error =
        path_ + " is damaged or not a driver state (magic, version, checksum or an entry is wrong)";
    return false;
  }
  // The journal behind the image. Only its last record can be one whose
  // write a crash cut short: a damaged record with more behind it is not.
  bool damaged = false;
  for (;;) {
    const ssize_t length = ReadUpTo(file, record_, kModelSlotRecordLength);
    if (length < 0) {
      *error = Reason(path_ + " cannot be read");
      return false;
    }
    if (length == 0) return true;
    if (damaged) {
      *error = path_ + " has a damaged change record before its last one";
      return false;
    }
    damaged = !ModelRestoreSlot(model, record_, static_cast<uint32_t>(length));
  }
}

bool StateFile::Save(DriverModel* model, std::string* error) {
  const uint32_t slot = ModelChangedSlot(model);
  ModelSaveSlot(model, slot, record_);
  const bool appending = file_.valid() && records_ < journalRecords_;
  if (appending ? Append(error) : Rewrite(model, error)) {
    ModelRestoreSlot(saved_.get(), record_, kModelSlotRecordLength);
    return true;
  }
  ModelSaveSlot(saved_.get(), slot, record_);
  ModelRestoreSlot(model, record_, kModelSlotRecordLength);
  // A record that could not be cut off again goes with the file it is in.
  std::string unwritten;
  if (appending && !file_.valid()) Rewrite(model, &unwritten);
  return false;
}

bool StateFile::Append(std::string* error) {
  if (WriteAllAt(file_.get(), record_, kModelSlotRecordLength, length_) &&
      fdatasync(file_.get()) == 0) {
    length_ += kModelSlotRecordLength;
    ++records_;
    return true;
  }
  *error = Reason("cannot append a change to " + path_);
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
