/*
 * Turns the user's choice in a file dialog or a drop from Explorer into a plain list of paths.
 * Both ways copy each path into a std::wstring and leave out an item that yields none, so an empty
 * list means that nothing is to be added. The small types at the top tie each shell string, drop
 * handle and COM pointer to a scope, which lets the functions return early without cleaning up by
 * hand.
 */
#include "tools/admin/picker.h"

#include <shobjidl.h>

#include "base/unique_resource.h"
#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// A string the shell allocated for its caller, freed by CoTaskMemFree.
struct TaskMemoryKind {
  using Value = wchar_t*;
  static Value Invalid() noexcept { return nullptr; }
  // CoTaskMemFree reports no result, so closing counts as done.
  static bool Close(Value text) noexcept {
    CoTaskMemFree(text);
    return true;
  }
};

// A drop's list of files, given back to the shell by DragFinish.
struct DropKind {
  using Value = HDROP;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value drop) noexcept {
    DragFinish(drop);
    return true;
  }
};

// Releases a COM interface pointer.
template <typename T>
struct Com {
  // Filled through its address by the calls that create the object. Pass on `pointer`, not the
  // wrapper: a copy would release the same reference again.
  T* pointer = nullptr;
  ~Com() {
    if (pointer != nullptr) pointer->Release();
  }
  T* operator->() const { return pointer; }
};

void Configure(IFileOpenDialog* dialog, Picker kind) {
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Added to the dialog's default options, not put in their place. FOS_FORCEFILESYSTEM limits the
  // choice to items that have a file system path, which the caller reads.
  options |= FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
  options |= kind == Picker::kFolders ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
  dialog->SetOptions(options);
  switch (kind) {
    case Picker::kFiles:
      dialog->SetTitle(Translated(N_("Files to put under control")).c_str());
      break;
    case Picker::kPrograms: {
      dialog->SetTitle(Translated(N_("Programs to trust")).c_str());
      const std::wstring programs = Translated(N_("Programs (*.exe)"));
      const std::wstring all = Translated(N_("All files (*.*)"));
      const COMDLG_FILTERSPEC types[] = {{programs.c_str(), L"*.exe"}, {all.c_str(), L"*.*"}};
      dialog->SetFileTypes(ARRAYSIZE(types), types);  // which copies them
      break;
    }
    case Picker::kFolders:
      dialog->SetTitle(Translated(N_("Folders")).c_str());
      break;
  }
}

}  // namespace

Paths PickWithFileDialog(HWND owner, Picker kind) {
  Paths paths;
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.pointer)))) {
    ShowMessage(owner, N_("The file dialog cannot be opened."), MB_OK | MB_ICONERROR);
    return paths;
  }
  Configure(dialog.pointer, kind);
  Com<IShellItemArray> items;
  // Cancelling makes Show return a failure code too, so it ends here without a message.
  if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResults(&items.pointer))) return paths;
  DWORD count = 0;
  items->GetCount(&count);
  for (DWORD index = 0; index < count; ++index) {
    Com<IShellItem> item;
    wchar_t* shown = nullptr;
    if (FAILED(items->GetItemAt(index, &item.pointer))) continue;
    const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &shown);
    // Takes the string over before the result is looked at, so that it is freed on either outcome.
    const UniqueResource<TaskMemoryKind> path(shown);
    if (SUCCEEDED(named)) paths.emplace_back(path.get());
  }
  return paths;
}

Paths DroppedPaths(HDROP dropped) {
  const UniqueResource<DropKind> drop(dropped);
  Paths paths;
  // The index 0xFFFFFFFF asks for the number of files.
  const UINT count = DragQueryFileW(drop.get(), 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    const UINT length = DragQueryFileW(drop.get(), index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    // `length` leaves out the terminator, so the buffer has one character more, and the returned
    // count cuts it off again: a path of 4 characters is read into 5 and resized to 4.
    path.resize(DragQueryFileW(drop.get(), index, path.data(), length + 1));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace kelvane::admin
