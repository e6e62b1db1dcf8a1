#include "src/lists/export_file.h"

#include <stdint.h>
#include <string.h>

#include <initializer_list>

#include "src/lists/block_writer.h"
#include "src/lists/list_snapshot.h"
#include "src/platform/platform.h"
#include "src/platform/unique_file_handle.h"
#include "wire/lists.h"

namespace kelvane {
namespace {

// A move refused because another process (a scanner, an indexer) holds the
// export file for a moment is tried again, over about a tenth of a second.
constexpr int kMoveAttempts = 5;
constexpr DWORD kMoveRetryDelayMs = 25;

// kTemporaryNames (sixteen) temporary names per list, one hex digit each:
// as many callers can write the list at once, and no more files than that
// are ever left behind by callers that crashed.

// When every name is in use, the call waits for one: the waits double from
// 1 ms up to 64 ms, about 1.5 s in all (over a hundred writes of the whole
// list by other callers), before it gives up.
constexpr DWORD kFirstNameWaitMs = 1;
constexpr DWORD kLongestNameWaitMs = 64;
constexpr DWORD kNameWaitBoundMs = 1500;

struct ExportPaths {
  char target[MAX_PATH];
  char temporary[MAX_PATH];
  size_t digit;  // where the temporary name's hex digit stands
};

// Puts "\" and `name` after the directory of `directoryLength` bytes that
// starts `path`, which has room for them and their NUL.
void PutName(char* path, UINT directoryLength, const char* name) {
  path[directoryLength] = '\\';
  memcpy(path + directoryLength + 1, name, strlen(name) + 1);
}

// Both paths in the system directory, the temporary one ending in "0".
// False when the directory is not to be had, or is too long for a name to
// fit into MAX_PATH bytes: nothing may then be written, as a cut path would
// name some other file. The temporary name, its stem and one digit, is as
// long as the export name (ExportFile): it fits when the export name does.
bool BuildPaths(const ExportFile& file, ExportPaths* paths) {
  // 0 on failure; the size it would need when the buffer is too small.
  const UINT length = platform::GetSystemDirectoryA(paths->target, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || length + 1 + strlen(file.name) >= MAX_PATH) {
    return false;
  }
  memcpy(paths->temporary, paths->target, length);
  PutName(paths->target, length, file.name);
  PutName(paths->temporary, length, file.temporaryStem);
  paths->digit = strlen(paths->temporary);
  paths->temporary[paths->digit] = '0';
  paths->temporary[paths->digit + 1] = '\0';
  return true;
}

// Opens one of the list's temporary names for this call alone: a new file
// where none stands, else one a crashed caller left, truncated (the
// platform takes over only a regular file of the caller's own with one
// link, and puts a new file in the place of anything else). Held with no
// sharing but deletion, so that no other caller can open it meanwhile (a
// name in use by a live caller fails both opens), while this call can
// still move it into place before it lets go. Invalid when no name is free.
HANDLE OpenFreeTemporary(ExportPaths* paths) {
  static const char kDigits[] = "0123456789abcdef";
  static_assert(sizeof kDigits - 1 == kTemporaryNames, "a digit per name");
  for (int name = 0; name < kTemporaryNames; ++name) {
    paths->temporary[paths->digit] = kDigits[name];
    for (const DWORD disposition : {DWORD{CREATE_NEW}, DWORD{TRUNCATE_EXISTING}}) {
      const HANDLE file =
          platform::CreateFileA(paths->temporary, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) return file;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// A temporary name of this call's own, waiting for one while others list:
// a call never fails only because many callers list at once. Invalid once
// the wait is over, or when the directory refuses new files.
HANDLE OpenOwnTemporary(ExportPaths* paths) {
  DWORD waited = 0;
  for (DWORD wait = kFirstNameWaitMs;; wait = wait < kLongestNameWaitMs ? wait * 2 : wait) {
    const HANDLE file = OpenFreeTemporary(paths);
    if (file != INVALID_HANDLE_VALUE || waited >= kNameWaitBoundMs) return file;
    platform::Sleep(wait);
    waited += wait;
  }
}

// One line per entry in slot order: its text, copied byte for byte, and CR
// LF, written as bytes so that the file is the same on every platform.
bool WriteEntries(HANDLE file, const char* snapshot, bool omitsTilde) {
  BlockWriter writer(file);
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    const char* text = SlotAt(snapshot, slot);
    if (!IsEntry(text)) continue;
    const uint32_t length = static_cast<uint32_t>(strlen(text));
    // Bytes, not characters: the 0x7E trail byte of a double-byte character
    // leaves the entry out as well.
    if (omitsTilde && memchr(text, '~', length) != nullptr) continue;
    if (!writer.Append(text, length) || !writer.Append("\r\n", 2)) return false;
  }
  return writer.Finish();
}

bool MoveIntoPlace(const ExportPaths& paths) {
  for (int attempt = 1;; ++attempt) {
    if (platform::MoveFileExA(paths.temporary, paths.target,
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    if (attempt == kMoveAttempts) return false;
    platform::Sleep(kMoveRetryDelayMs);
  }
}

// The file itself, whatever names it: its volume and its index there.
struct FileIdentity {
  DWORD volume, indexHigh, indexLow;

  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

bool IdentityOf(HANDLE file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (platform::GetFileInformationByHandle(file, &information) == 0) return false;
  *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
               information.nFileIndexLow};
  return true;
}

// Whether `path` names the file `written`. Opened for no access, which no
// sharing refuses.
bool Names(const char* path, const FileIdentity& written) {
  UniqueFileHandle named(
      platform::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  FileIdentity identity;
  return named.valid() && IdentityOf(named.get(), &identity) && identity == written;
}

// Whether the file held has lost every name: another caller's export file
// has replaced it since it was moved into place.
bool Replaced(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return platform::GetFileInformationByHandle(file, &information) != 0 &&
         information.nNumberOfLinks == 0;
}

}  // namespace

bool ReplaceExportFile(const ExportFile& file, const char* snapshot) {
  ExportPaths paths;
  if (!BuildPaths(file, &paths)) return false;
  UniqueFileHandle temporary(OpenOwnTemporary(&paths));
  if (!temporary.valid()) return false;
  // Written only through this handle, and moved while still held, since
  // once closed its name could be taken over by another caller before the
  // move. The move goes by name: the temporary name must still name the
  // file written, as another process may have put its own there, which
  // must never become the export file (it is removed instead).
  FileIdentity written;
  const bool ready = WriteEntries(temporary.get(), snapshot, file.omitsTilde) &&
                     platform::FlushFileBuffers(temporary.get()) != 0 &&
                     IdentityOf(temporary.get(), &written) && Names(paths.temporary, written);
  if (!ready || !MoveIntoPlace(paths)) {
    platform::DeleteFileA(paths.temporary);
    return false;
  }
  // In place, unless what was moved was another's after all: the call then
  // says so by failing. The bytes are flushed; a failed close comes too
  // late to change what readers see.
  return Names(paths.target, written) || Replaced(temporary.get());
}

}  // namespace kelvane
