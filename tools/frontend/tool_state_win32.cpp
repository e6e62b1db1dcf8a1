#include <windows.h>

#include <string>

#include "tools/frontend/tool_state.h"

namespace kelvane::frontend {

std::string ToolStateFile(const char* name) {
  wchar_t data[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"ProgramData", data, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  const std::wstring folder = std::wstring(data, length) + L"\\kelvane";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return "";
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), static_cast<int>(folder.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "";
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), static_cast<int>(folder.size()), &utf8[0], size,
                      nullptr, nullptr);
  return utf8 + "\\" + name;
}

}  // namespace kelvane::frontend
