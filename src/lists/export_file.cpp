#include "src/lists/export_file.h"

#include <stdint.h>
#include <string.h>

#include "src/lists/block_writer.h"
#include "src/lists/list_snapshot.h"
#include "src/platform/platform.h"
#include "src/platform/unique_file_handle.h"

namespace kelvane {
namespace {

// A move refused because another process (a scanner, an indexer) holds the
// export file for a moment is tried again, over about a tenth of a second.
constexpr int kMoveAttempts = 5;
constexpr DWORD kMoveRetryDelayMs = 25;

struct ExportPaths {
  char target[MAX_PATH];
  char temporary[MAX_PATH];
};

// Appends "\" and `name` to the directory of `directoryLength` bytes that
// starts `path`; false when the whole path and its NUL do not fit.
bool AppendName(char* path, UINT directoryLength, const char* name) {
  const size_t nameLength = strlen(name);
  if (directoryLength + 1 + nameLength >= MAX_PATH) return false;
  path[directoryLength] = '\\';
  memcpy(path + directoryLength + 1, name, nameLength + 1);
  return true;
}

// Both paths in the system directory. False when the directory is not to be
// had, or is too long for the name to fit into MAX_PATH bytes: nothing may
// then be written, as a cut path would name some other file.
bool BuildPaths(const ExportFile& file, ExportPaths* paths) {
  // 0 on failure; the size it would need when the buffer is too small.
  const UINT length = platform::GetSystemDirectoryA(paths->target, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  memcpy(paths->temporary, paths->target, length);
  return AppendName(paths->target, length, file.name) &&
         AppendName(paths->temporary, length, file.temporaryName);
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

bool WriteTemporary(const ExportFile& file, const char* path, const char* snapshot) {
  // Always a new file, held exclusively while written: one that an
  // interrupted earlier call left behind is removed first, and whatever
  // still stands at the name then (a link planted to another file, or a
  // file someone holds open) fails the call instead of being written.
  platform::DeleteFileA(path);
  UniqueFileHandle temporary(platform::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!temporary.valid()) return false;
  const bool written = WriteEntries(temporary.get(), snapshot, file.omitsTilde) &&
                       platform::FlushFileBuffers(temporary.get()) != 0;
  // A failed close can be a write error reported late (a network share).
  return temporary.Close() && written;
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

}  // namespace

bool ReplaceExportFile(const ExportFile& file, const char* snapshot) {
  ExportPaths paths;
  if (!BuildPaths(file, &paths)) return false;
  if (WriteTemporary(file, paths.temporary, snapshot) && MoveIntoPlace(paths)) return true;
  platform::DeleteFileA(paths.temporary);
  return false;
}

}  // namespace kelvane
