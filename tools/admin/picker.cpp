#include "tools/admin/picker.h"

#include <shobjidl.h>

namespace kelvane::admin {
namespace {

// Releases a COM interface pointer.
template <typename T>
struct Com {
  T* pointer = nullptr;
  ~Com() {
    if (pointer != nullptr) pointer->Release();
  }
  T* operator->() const { return pointer; }
};

const COMDLG_FILTERSPEC kProgramTypes[] = {{L"Programs (*.exe)", L"*.exe"},
                                           {L"All files (*.*)", L"*.*"}};

void Configure(IFileOpenDialog* dialog, Picker kind) {
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
  options |= kind == Picker::kFolders ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
  dialog->SetOptions(options);
  switch (kind) {
    case Picker::kFiles:
      dialog->SetTitle(L"Files to put under control");
      break;
    case Picker::kPrograms:
      dialog->SetTitle(L"Programs to trust");
      dialog->SetFileTypes(ARRAYSIZE(kProgramTypes), kProgramTypes);
      break;
    case Picker::kFolders:
      dialog->SetTitle(L"Folders");
      break;
  }
}

}  // namespace

Paths PickWithFileDialog(HWND owner, Picker kind) {
  Paths paths;
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.pointer)))) {
    MessageBoxW(owner, L"The file dialog cannot be opened.", L"kelvane", MB_OK | MB_ICONERROR);
    return paths;
  }
  Configure(dialog.pointer, kind);
  Com<IShellItemArray> items;
  if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResults(&items.pointer))) return paths;
  DWORD count = 0;
  items->GetCount(&count);
  for (DWORD index = 0; index < count; ++index) {
    Com<IShellItem> item;
    wchar_t* path = nullptr;
    if (FAILED(items->GetItemAt(index, &item.pointer)) ||
        FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      continue;
    }
    paths.emplace_back(path);
    CoTaskMemFree(path);
  }
  return paths;
}

Paths DroppedPaths(HDROP drop) {
  Paths paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, index, path.data(), length + 1));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  DragFinish(drop);
  return paths;
}

}  // namespace kelvane::admin
