/*
 * Sets up report-view columns in two modes: a list view without a header gets titled columns,
 * while one that has them gets new widths.
 */
#include "tools/admin/list_columns.h"

#include <commctrl.h>

#include <string>

#include "tools/admin/text.h"

namespace kelvane::admin {

void SetColumns(HWND view, const ColumnSpec* columns, size_t count, UINT dpi) {
  const bool present = Header_GetItemCount(ListView_GetHeader(view)) > 0;
  for (size_t index = 0; index < count; ++index) {
    const int column = static_cast<int>(index);
    // Scales from 96 dpi: a width of 200 at 144 dpi becomes 300 pixels.
    const int width = MulDiv(columns[index].width, static_cast<int>(dpi), 96);
    if (present) {
      ListView_SetColumnWidth(view, column, width);
      continue;
    }
    std::wstring title = Translated(columns[index].title);
    LVCOLUMNW spec{};
    spec.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    spec.pszText = title.data();
    spec.cx = width;
    spec.iSubItem = column;
    ListView_InsertColumn(view, column, &spec);
  }
}

}  // namespace kelvane::admin
