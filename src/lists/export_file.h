// The list export files in the system directory: one line per written
// slot, the slot's text byte for byte and CR LF, nothing else.
#ifndef KELVANE_LISTS_EXPORT_FILE_H
#define KELVANE_LISTS_EXPORT_FILE_H

namespace kelvane {

struct ExportFile {
  const char* name;           // e.g. "ctrl.data"
  // e.g. "ctrl.tmp": with one hex digit, a temporary name beside it, as
  // long as `name`
  const char* temporaryStem;
  bool omitsTilde;            // leaves out every entry whose text holds a 0x7E byte
};

// Replaces the export file whole with the entries of `snapshot`, whose
// every slot holds a NUL. The new content goes to a temporary file of this
// call's own, is flushed and then moved over the export file, so that
// readers see the old file or the new one, never a part, however many
// processes list at once. False when any step fails: the export file is
// then as it was and the temporary file is removed; or when the file that
// stands as the export file after the move is not the one written (another
// process put its own at the temporary name), or cannot be told.
bool ReplaceExportFile(const ExportFile& file, const char* snapshot);

}  // namespace kelvane

#endif  // KELVANE_LISTS_EXPORT_FILE_H
