// The window's GDI and USER objects owned by a UniqueResource: fonts and
// brushes (DeleteObject), menus (DestroyMenu), accelerator tables
// (DestroyAcceleratorTable). Each is null when absent.
#ifndef KELVANE_ADMIN_GDI_RESOURCES_H
#define KELVANE_ADMIN_GDI_RESOURCES_H

#include <windows.h>

#include "base/unique_resource.h"

namespace kelvane::admin {

template <typename Object>
struct GdiObjectKind {
  using Value = Object;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value object) noexcept { return DeleteObject(object) != 0; }
};
using UniqueFont = UniqueResource<GdiObjectKind<HFONT>>;
using UniqueBrush = UniqueResource<GdiObjectKind<HBRUSH>>;

struct MenuKind {
  using Value = HMENU;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value menu) noexcept { return DestroyMenu(menu) != 0; }
};
using UniqueMenu = UniqueResource<MenuKind>;

struct AcceleratorTableKind {
  using Value = HACCEL;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value table) noexcept { return DestroyAcceleratorTable(table) != 0; }
};
using UniqueAcceleratorTable = UniqueResource<AcceleratorTableKind>;

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_GDI_RESOURCES_H
