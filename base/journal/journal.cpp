#include "base/journal/journal.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>

#ifdef KELVANE_HAVE_SD_JOURNAL
#include <systemd/sd-journal.h>
#endif

namespace kelvane::journal {
namespace {

constexpr char kJournalSocket[] = "/run/systemd/journal/socket";

}  // namespace

bool SendToJournal(const std::vector<std::string>& fields) {
#ifdef KELVANE_HAVE_SD_JOURNAL
  // sd-journal reports success when no journal runs (no socket): the
  // socket is looked for first, so that the caller can write elsewhere.
  struct stat socket {};
  if (stat(kJournalSocket, &socket) != 0 || !S_ISSOCK(socket.st_mode)) return false;
  std::vector<iovec> parts;
  parts.reserve(fields.size());
  for (const std::string& field : fields) {
    parts.push_back({const_cast<char*>(field.data()), field.size()});
  }
  return sd_journal_sendv(parts.data(), static_cast<int>(parts.size())) == 0;
#else
  static_cast<void>(fields);
  return false;
#endif
}

bool StandardErrorIsJournal() {
  const char* stream = getenv("JOURNAL_STREAM");
  struct stat error {};
  if (stream == nullptr || fstat(2, &error) != 0) return false;
  unsigned long long device = 0, inode = 0;
  return sscanf(stream, "%llu:%llu", &device, &inode) == 2 && device == error.st_dev &&
         inode == error.st_ino;
}

}  // namespace kelvane::journal
