// The window's GDI and USER objects owned by a UniqueResource: fonts and
// brushes (DeleteObject), menus (DestroyMenu), accelerator tables
// (DestroyAcceleratorTable). Each is null when absent.
#ifndef KELVANE_ADMIN_GDI_RESOURCES_H
#define KELVANE_ADMIN_GDI_RESOURCES_H

#include <windows.h>

#include "base/unique_resource.h"

namespace kelvane::admin {

using UniqueFont = UniqueResource<NullableKind<HFONT, &DeleteObject>>;
using UniqueBrush = UniqueResource<NullableKind<HBRUSH, &DeleteObject>>;
using UniqueMenu = UniqueResource<NullableKind<HMENU, &DestroyMenu>>;
using UniqueAcceleratorTable = UniqueResource<NullableKind<HACCEL, &DestroyAcceleratorTable>>;

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_GDI_RESOURCES_H
