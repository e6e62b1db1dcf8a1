#include "tools/admin/code_dialog.h"

#include <memory>

#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Codes;

// A field's text, wiped when released.
class TypedCode {
 public:
  // length_ is declared before chars_, so it is set in time to size the buffer, with one more for
  // the terminator. Windows may report a length greater than the text's, so the count really
  // copied replaces it.
  explicit TypedCode(HWND edit)
      : length_(static_cast<size_t>(GetWindowTextLengthW(edit))),
        chars_(new wchar_t[length_ + 1]()) {
    length_ =
        static_cast<size_t>(GetWindowTextW(edit, chars_.get(), static_cast<int>(length_ + 1)));
  }
  // The shortened length_ still covers the copied text and its terminator; the buffer beyond was
  // zeroed when allocated. A plain memset before the release could be optimised away.
  ~TypedCode() { SecureZeroMemory(chars_.get(), (length_ + 1) * sizeof(wchar_t)); }
  TypedCode(const TypedCode&) = delete;
  TypedCode& operator=(const TypedCode&) = delete;

  // The view points into chars_ and must not outlive this object.
  std::wstring_view text() const { return {chars_.get(), length_}; }

 private:
  size_t length_;
  std::unique_ptr<wchar_t[]> chars_;
};

// Overwrites what an edit control holds in its own buffer, then empties it.
void WipeField(HWND edit) {
  // A template without this field gives null.
  if (edit == nullptr) return;
  const int length = GetWindowTextLengthW(edit);
  // As many stars as there were characters, so a code of six is covered by six. Setting the empty
  // text alone could leave the old characters behind the terminator.
  SetWindowTextW(edit, std::wstring(static_cast<size_t>(length), L'*').c_str());
  SetWindowTextW(edit, L"");
}

// A child's rectangle in its dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The height `text` takes in `control`'s font, broken into lines at its
// width; 0 when it cannot be measured.
int TextHeight(HWND control, const std::wstring& text, int width) {
  HDC context = GetDC(control);
  if (context == nullptr) return 0;
  HGDIOBJ old =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, width, 0};
  const int height = DrawTextW(context, text.c_str(), -1, &needed,
                               DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(context, old);
  ReleaseDC(control, context);
  return height == 0 ? 0 : needed.bottom;
}

// The prompt names up to twelve paths and the count of the rest, more than
// the template's room: it grows to hold every line, and what lies below it
// and the dialog's frame move down as much, the dialog kept centred.
void FitPrompt(HWND dialog, const std::wstring& prompt) {
  HWND shown = GetDlgItem(dialog, IDC_CODE_PROMPT);
  const RECT room = ChildRect(dialog, shown);
  const int grow = TextHeight(shown, prompt, room.right - room.left) - (room.bottom - room.top);
  if (grow <= 0) return;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT rect = ChildRect(dialog, child);
    if (rect.top >= room.bottom) {
      SetWindowPos(child, nullptr, rect.left, rect.top + grow, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetWindowPos(shown, nullptr, 0, 0, room.right - room.left, room.bottom - room.top + grow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  SetWindowPos(dialog, nullptr, frame.left, frame.top - grow / 2, frame.right - frame.left,
               frame.bottom - frame.top + grow, SWP_NOZORDER | SWP_NOACTIVATE);
}

struct DialogState {
  const std::wstring* prompt;
  Codes* codes;
};

// Shows `error` under the fields and puts the focus into `field`, its text
// selected.
void Refuse(HWND dialog, int field, const char* error) {
  SetDlgItemTextW(dialog, IDC_CODE_ERROR, Translated(error).c_str());
  HWND edit = GetDlgItem(dialog, field);
  // Sent instead of calling SetFocus, so that the dialog manager keeps its default button right.
  // TRUE says that wParam is a window handle.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

// Checks the fields the dialog has; fills the codes when they are sound.
// The error (a message of the catalogue), or null.
const char* Accept(HWND dialog, int* field, Codes* codes) {
  // A missing field gives null and its checks are skipped, so one function serves all three
  // templates. `field` is set ahead of each check and names the field to return to on an error.
  HWND current = GetDlgItem(dialog, IDC_CODE_CURRENT);
  HWND fresh = GetDlgItem(dialog, IDC_CODE_NEW);
  if (current != nullptr) {
    *field = IDC_CODE_CURRENT;
    const TypedCode code(current);
    if (code.text().empty()) return N_("Type the current authorization code.");
    if (const char* error = EncodeCode(code.text(), &codes->current)) return error;
  }
  if (fresh != nullptr) {
    *field = IDC_CODE_NEW;
    const TypedCode code(fresh);
    const TypedCode again(GetDlgItem(dialog, IDC_CODE_AGAIN));
    if (code.text().empty()) return N_("Type a new authorization code.");
    // An exact comparison: a difference in case or a trailing space counts.
    if (code.text() != again.text()) {
      *field = IDC_CODE_AGAIN;
      return N_("The two new codes differ: type the new code twice alike.");
    }
    if (const char* error = EncodeCode(code.text(), &codes->fresh)) return error;
  }
  return nullptr;
}

void WipeFields(HWND dialog) {
  for (int field : {IDC_CODE_CURRENT, IDC_CODE_NEW, IDC_CODE_AGAIN}) {
    WipeField(GetDlgItem(dialog, field));
  }
}

INT_PTR CALLBACK CodeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, IDC_CODE_PROMPT, state->prompt->c_str());
      FitPrompt(dialog, *state->prompt);
      return TRUE;  // the focus goes to the first field
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        int field = 0;
        if (const char* error = Accept(dialog, &field, state->codes)) {
          state->codes->current.SetLength(0);
          state->codes->fresh.SetLength(0);
          Refuse(dialog, field, error);
          return TRUE;
        }
        WipeFields(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        WipeFields(dialog);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

int TemplateFor(CodesNeeded needed) {
  switch (needed) {
    case CodesNeeded::kCurrent:
      return IDD_CURRENT_CODE;
    case CodesNeeded::kNew:
      return IDD_NEW_CODE;
    default:
      return IDD_CHANGE_CODE;
  }
}

}  // namespace

bool AskCodes(HWND owner, CodesNeeded needed, const std::wstring& prompt, Codes* codes) {
  DialogState state{&prompt, codes};
  // The call returns only after the dialog has closed, so `state` can live on the stack. A dialog
  // that could not be created does not give IDOK either and counts as cancelled.
  const INT_PTR answer =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TemplateFor(needed)), owner,
                      CodeDialogProc, reinterpret_cast<LPARAM>(&state));
  if (answer == IDOK) return true;
  codes->current.SetLength(0);
  codes->fresh.SetLength(0);
  return false;
}

}  // namespace kelvane::admin
