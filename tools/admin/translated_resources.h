// The dialogs and menus of the resource script in the user's language:
// their texts are written in English there, each marked as a message of
// the catalogue, and translated once loaded.
#ifndef KELVANE_ADMIN_TRANSLATED_RESOURCES_H
#define KELVANE_ADMIN_TRANSLATED_RESOURCES_H

#include <windows.h>

namespace kelvane::admin {

// The caption of `dialog` and the texts of its controls.
void TranslateDialog(HWND dialog);
// The items of `menu` and of its submenus.
void TranslateMenu(HMENU menu);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_TRANSLATED_RESOURCES_H
