#include "tools/admin/page_commands.h"

#include <commctrl.h>

#include <iterator>

#include "tools/admin/gdi_resources.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

struct ButtonSpec {
  int id;
  const char* text;  // a message of the catalogue
};
// The buttons beside the filter, left to right.
constexpr ButtonSpec kButtons[] = {{IDC_ADD, N_("&Add...")},
                                   {IDC_ADD_FOLDERS, N_("Add f&olders...")},
                                   {IDC_REMOVE, N_("&Remove...")},
                                   {IDC_CHANGE_CODE, N_("&Change code...")},
                                   {IDC_REFRESH, N_("R&efresh")}};

}  // namespace

bool PageCommands::Create(HWND window) {
  window_ = window;
  for (const ButtonSpec& button : kButtons) {
    if (CreateChild(window, WC_BUTTONW, Translated(button.text).c_str(), WS_TABSTOP, button.id) ==
        nullptr) {
      return false;
    }
  }
  return true;
}

void PageCommands::Offer(const Page& page) {
  page_ = &page;
  ShowWindow(GetDlgItem(window_, IDC_ADD_FOLDERS), page.foldersToo ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(window_, IDC_CHANGE_CODE), page.rekeys ? SW_SHOW : SW_HIDE);
}

bool PageCommands::Offers(int id) const {
  if (id == IDC_ADD_FOLDERS) return page_->foldersToo;
  if (id == IDC_CHANGE_CODE) return page_->rekeys;
  return true;
}

void PageCommands::Enable(bool idle, bool selected) const {
  EnableWindow(GetDlgItem(window_, IDC_ADD), idle);
  EnableWindow(GetDlgItem(window_, IDC_ADD_FOLDERS), idle);
  EnableWindow(GetDlgItem(window_, IDC_REMOVE), idle && selected);
  EnableWindow(GetDlgItem(window_, IDC_CHANGE_CODE), idle && selected);
  EnableWindow(GetDlgItem(window_, IDC_REFRESH), idle);
}

void PageCommands::Layout(const RECT& page, int top, UINT dpi) const {
  const int width = Scaled(kButtonWidth, dpi);
  const int gap = Scaled(kGap, dpi);
  const int row = Scaled(kRow, dpi);
  int x = page.right;
  for (auto it = std::rbegin(kButtons); it != std::rend(kButtons); ++it) {
    HWND button = GetDlgItem(window_, it->id);
    if (!Shown(button)) continue;
    x -= width;
    MoveWindow(button, x + gap, top, width - gap, row, TRUE);
  }
}

int PageCommands::ChooseFromMenu(POINT at, bool idle, bool selected) const {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  const UniqueMenu menu(LoadMenuW(instance, MAKEINTRESOURCEW(IDR_ENTRY_MENU)));
  if (!menu.valid()) return 0;
  HMENU popup = GetSubMenu(menu.get(), 0);
  EnableMenuItem(popup, IDC_REMOVE, idle && selected ? MF_ENABLED : MF_GRAYED);
  if (!Offers(IDC_CHANGE_CODE)) DeleteMenu(popup, IDC_CHANGE_CODE, MF_BYCOMMAND);
  EnableMenuItem(popup, IDC_CHANGE_CODE, idle && selected ? MF_ENABLED : MF_GRAYED);
  if (!Offers(IDC_ADD_FOLDERS)) DeleteMenu(popup, IDC_ADD_FOLDERS, MF_BYCOMMAND);
  EnableMenuItem(popup, IDC_ADD, idle ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(popup, IDC_REFRESH, idle ? MF_ENABLED : MF_GRAYED);
  return TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
}

}  // namespace kelvane::admin
