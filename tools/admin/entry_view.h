// The list view of a page: the entries of one of the driver's lists, with
// the filter applied and in the order chosen by a click on a column.
#ifndef KELVANE_ADMIN_ENTRY_VIEW_H
#define KELVANE_ADMIN_ENTRY_VIEW_H

#include <windows.h>

#include <string>
#include <vector>

namespace kelvane::admin {

// The entries of a list as last read, and how the page shows them.
struct PageEntries {
  bool answered = false;  // the list call gave a snapshot
  std::vector<std::wstring> paths;
  std::vector<std::string> encoded;  // the same, as the driver holds them
  int sortColumn = 0;
  bool descending = false;
};

enum EntryColumn { kPathColumn, kTypeColumn, kEntryColumnCount };

// Adds the columns to a fresh report-style list view, or sizes them again,
// for `dpi`.
void SetEntryColumns(HWND view, UINT dpi);
// What a path is on this machine, in the order a sort by type puts them.
enum class EntryType { kFile, kFolder, kNotFound };
EntryType TypeOf(const std::wstring& path);
// Its word in the Type column: "File", "Folder" or "Not found".
std::wstring TypeName(EntryType type);

// The positions in `entries.paths` that `filter` lets through (a part of
// the path, in any case), in the page's order.
std::vector<size_t> VisibleEntries(const PageEntries& entries, const std::wstring& filter);

// Fills the view with the visible entries, each carrying its position in
// `entries.paths`; marks the sorted column.
void FillEntryView(HWND view, const PageEntries& entries, const std::wstring& filter);

// The positions in `entries` of the selected rows.
std::vector<size_t> SelectedEntries(HWND view, const PageEntries& entries);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_ENTRY_VIEW_H
