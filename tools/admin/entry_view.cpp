/*
 * Fills a list view with a page's paths, filtered and sorted, and tells which are selected. The
 * paths themselves are never reordered: VisibleEntries returns indexes into them, FillEntryView
 * keeps each index in its row's lParam, and SelectedEntries reads it back. Types are looked up on
 * the disk at each fill.
 */
#include "tools/admin/entry_view.h"

#include <commctrl.h>

#include <algorithm>

#include "tools/admin/list_columns.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

constexpr ColumnSpec kColumns[kEntryColumnCount] = {{N_("Path"), 520}, {N_("Type"), 100}};
// The Type column's words, by EntryType.
constexpr const char* kTypeNames[] = {N_("File"), N_("Folder"), N_("Not found")};

bool Contains(const std::wstring& text, const std::wstring& part) {
  if (part.empty()) return true;
  const int found = FindNLSStringEx(LOCALE_NAME_USER_DEFAULT, FIND_FROMSTART | NORM_IGNORECASE,
                                    text.c_str(), static_cast<int>(text.size()), part.c_str(),
                                    static_cast<int>(part.size()), nullptr, nullptr, nullptr, 0);
  // A match at the very start is 0; no match and a failure are both -1.
  return found >= 0;
}

// Paths compare as the file system does: ordinally, without case.
int Compare(const std::wstring& left, const std::wstring& right) {
  // The call returns 1, 2 or 3 for less, equal or greater, and CSTR_EQUAL is 2: "a" against "B"
  // gives 1 - 2 = -1.
  return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                              static_cast<int>(right.size()), TRUE) -
         CSTR_EQUAL;
}

void MarkSortedColumn(HWND view, const PageEntries& entries) {
  HWND header = ListView_GetHeader(view);
  for (int column = 0; column < kEntryColumnCount; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, column, &item);
    // Both arrows are cleared on each column, so the one sorted before loses its arrow, while the
    // other format bits stay.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == entries.sortColumn) item.fmt |= entries.descending ? HDF_SORTDOWN : HDF_SORTUP;
    Header_SetItem(header, column, &item);
  }
}

}  // namespace

void SetEntryColumns(HWND view, UINT dpi) { SetColumns(view, kColumns, kEntryColumnCount, dpi); }

EntryType TypeOf(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Any failure ends here, a path that may not be read as well as one that does not exist.
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::kNotFound;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::kFolder : EntryType::kFile;
}

std::wstring TypeName(EntryType type) { return Translated(kTypeNames[static_cast<size_t>(type)]); }

std::vector<size_t> VisibleEntries(const PageEntries& entries, const std::wstring& filter) {
  std::vector<size_t> visible;
  for (size_t index = 0; index < entries.paths.size(); ++index) {
    if (Contains(entries.paths[index], filter)) visible.push_back(index);
  }
  // By type, the types in a fixed order whatever their words, then by path.
  std::vector<EntryType> types;
  if (entries.sortColumn == kTypeColumn) {
    // Looked up once for each path, not in the comparison, which would ask the disk again and
    // again and could get answers that change during the sort. Filtered paths are included because
    // the sort indexes by entry.
    for (const std::wstring& path : entries.paths) types.push_back(TypeOf(path));
  }
  std::stable_sort(visible.begin(), visible.end(), [&](size_t left, size_t right) {
    // A folder against a missing path gives 1 - 2 = -1, so the folder comes first. Without types
    // the order is 0 and the path decides.
    int order = types.empty() ? 0 : static_cast<int>(types[left]) - static_cast<int>(types[right]);
    if (order == 0) order = Compare(entries.paths[left], entries.paths[right]);
    // Strict both ways, as the sort requires: equal entries keep their order. Descending turns the
    // path order within a type round too.
    return entries.descending ? order > 0 : order < 0;
  });
  return visible;
}

void FillEntryView(HWND view, const PageEntries& entries, const std::wstring& filter) {
  // Drawing is off while the rows change, which avoids flicker; the view must be invalidated
  // afterwards to show them.
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(view);
  int row = 0;
  for (size_t index : VisibleEntries(entries, filter)) {
    // Copies, because the list view's structures take pointers to writable text.
    std::wstring path = entries.paths[index];
    std::wstring type = TypeName(TypeOf(path));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row++;
    item.pszText = path.data();
    item.lParam = static_cast<LPARAM>(index);
    const int inserted = ListView_InsertItem(view, &item);
    ListView_SetItemText(view, inserted, kTypeColumn, type.data());
  }
  MarkSortedColumn(view, entries);
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view, nullptr, TRUE);
}

std::vector<size_t> SelectedEntries(HWND view, const PageEntries& entries) {
  std::vector<size_t> positions;
  for (int row = ListView_GetNextItem(view, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(view, row, LVNI_SELECTED)) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // The paths may have become fewer since the view was filled; an index past the end is dropped.
    // The positions come in row order, not in entry order.
    if (ListView_GetItem(view, &item) && static_cast<size_t>(item.lParam) < entries.paths.size()) {
      positions.push_back(static_cast<size_t>(item.lParam));
    }
  }
  return positions;
}

}  // namespace kelvane::admin
