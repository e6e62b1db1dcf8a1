// The columns of a report-style list view, sized for the DPI of its monitor.
#ifndef KELVANE_ADMIN_LIST_COLUMNS_H
#define KELVANE_ADMIN_LIST_COLUMNS_H

#include <stddef.h>
#include <windows.h>

namespace kelvane::admin {

struct ColumnSpec {
  const char* title;  // a message of the catalogue
  int width;  // at 96 dpi
};

// Adds the columns to a view that has none; sizes them again when it has.
void SetColumns(HWND view, const ColumnSpec* columns, size_t count, UINT dpi);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_LIST_COLUMNS_H
