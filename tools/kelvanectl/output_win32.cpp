// Standard output and error on Windows. A console takes UTF-16 whatever its
// code page, so the tool never changes the code page, which would stay
// changed for whatever runs in the console after it. A file or a pipe
// takes bytes, in the code page that a reader on this system expects.
#include "tools/kelvanectl/output_win32.h"

#include <io.h>

#include <algorithm>
#include <optional>
#include <string>

namespace kelvane::ctl {
namespace {

// The code page of text that is not JSON, for a file or a pipe: the
// console's, as cmd and other console tools write it, else the system's.
UINT HumanCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetACP();
}

std::string WithCrLf(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// UTF-8 into UTF-16. Without MB_ERR_INVALID_CHARS a byte that is no UTF-8
// becomes U+FFFD, and the rest of the text is kept.
std::optional<std::wstring> Widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size);
  if (length == 0) return std::nullopt;
  wide.resize(static_cast<size_t>(length));
  return wide;
}

// UTF-16 into `codePage`. WC_NO_BEST_FIT_CHARS turns a character the code
// page lacks into its default character ("?") rather than a look-alike
// (a best fit can make another path of a path: U+FF3C into "\"). Code
// pages that take no flags (UTF-8, the ISO 2022 ones) are asked without.
std::optional<std::string> Narrow(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  for (const DWORD flags : {static_cast<DWORD>(WC_NO_BEST_FIT_CHARS), static_cast<DWORD>(0)}) {
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) continue;
    if (length == 0) return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                            nullptr) != length) {
      return std::nullopt;
    }
    return bytes;
  }
  return std::nullopt;
}

bool WriteBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes `*wide` to a console, in pieces that older consoles take (one of
// 64 KiB fails there) and that never split a surrogate pair; `*wide` is
// left with what the console did not take.
bool WriteConsoleText(HANDLE console, std::wstring_view* wide) {
  constexpr size_t kPiece = 8192;
  while (!wide->empty()) {
    size_t piece = std::min(wide->size(), kPiece);
    if (piece < wide->size() && IS_HIGH_SURROGATE((*wide)[piece - 1])) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, wide->data(), static_cast<DWORD>(piece), &written, nullptr) ||
        written == 0) {
      return false;
    }
    wide->remove_prefix(written);
  }
  return true;
}

}  // namespace

bool WriteToHandle(HANDLE handle, std::string_view text, Form form) {
  const std::string lines = WithCrLf(text);
  DWORD mode = 0;
  const bool console = GetConsoleMode(handle, &mode) != 0;
  const UINT codePage = form == Form::kJson && !console ? CP_UTF8 : HumanCodePage();
  if (codePage == CP_UTF8 && !console) return WriteBytes(handle, lines);
  const std::optional<std::wstring> wide = Widen(lines);
  // Unconverted rather than lost.
  if (!wide) return WriteBytes(handle, lines);
  std::wstring_view rest = *wide;
  if (console && WriteConsoleText(handle, &rest)) return true;
  // What a console refused as UTF-16 it may still take in its code page.
  const std::optional<std::string> bytes = Narrow(rest, codePage);
  if (bytes) return WriteBytes(handle, *bytes);
  // Unconverted rather than lost, unless a console took some of it already.
  return rest.size() == wide->size() && WriteBytes(handle, lines);
}

void Write(FILE* stream, std::string_view text, Form form) {
  // Whatever the C library still holds for the stream goes first.
  fflush(stream);
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  // A program started without the stream has no handle for it (-2).
  if (handle == -1 || handle == -2) return;
  WriteToHandle(reinterpret_cast<HANDLE>(handle), text, form);
}

}  // namespace kelvane::ctl
