/*
 * Finds child controls that have left no mark on the screen: the window's client area is copied
 * into memory once, and a visible child whose rectangle there is a single colour counts as
 * undrawn. Painted is the separate question of whether painting is still pending anywhere in the
 * window tree. UndrawnControls does not ask it, so a capture taken earlier can list controls that
 * are merely waiting to paint.
 */
#include "tests/admin/drawn_controls.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "tests/admin/window_driver.h"

namespace kelvane::admin::testing {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::unique_ptr<uint32_t[]> pixels;  // top-down rows, 0x00RRGGBB
};

// The client area of `window` as the screen shows it; no pixels when it
// cannot be read.
Pixels ScreenPixels(HWND window) {
  Pixels capture;
  RECT client;
  GetClientRect(window, &client);
  capture.width = client.right;
  capture.height = client.bottom;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = capture.width;
  info.bmiHeader.biHeight = -capture.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr && memory != nullptr && screen != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, capture.width, capture.height, screen, 0, 0, SRCCOPY)) {
      // GDI may batch the copy, so it has to be flushed before the bitmap's memory is read
      // directly.
      GdiFlush();
      const size_t count = static_cast<size_t>(capture.width) * capture.height;
      capture.pixels = std::make_unique<uint32_t[]>(count);
      const auto* source = static_cast<const uint32_t*>(bits);
      // The top byte carries no colour, so it is masked off to keep it from making equal colours
      // differ.
      for (size_t i = 0; i < count; ++i) capture.pixels[i] = source[i] & 0xFFFFFFu;
    }
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(memory, previous);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  if (screen != nullptr) ReleaseDC(window, screen);
  return capture;
}

// Whether the rectangle holds one colour alone.
bool Flat(const Pixels& capture, RECT area) {
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, capture.width);
  area.bottom = std::min<LONG>(area.bottom, capture.height);
  // Nothing is left after clipping for a control without size or wholly outside the client area;
  // it is not flat, so it is not listed.
  if (area.left >= area.right || area.top >= area.bottom) return false;
  const uint32_t first = capture.pixels[static_cast<size_t>(area.top) * capture.width + area.left];
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (capture.pixels[static_cast<size_t>(y) * capture.width + x] != first) return false;
    }
  }
  return true;
}

}  // namespace

// Recurses through all descendants and stops at the first with an update region; FALSE leaves the
// background unerased, so asking changes nothing.
bool Painted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!Painted(child)) return false;
  }
  return true;
}

std::vector<std::wstring> UndrawnControls(HWND window) {
  const Pixels capture = ScreenPixels(window);
  if (!capture.pixels) return {L"(the window's pixels could not be read)"};
  std::vector<std::wstring> undrawn;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT area;
    GetWindowRect(child, &area);
    // The two points are the rectangle's corners, moved from screen to client coordinates to match
    // the capture.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
    if (Flat(capture, area)) {
      undrawn.push_back(std::to_wstring(GetDlgCtrlID(child)) + L" " + TextOf(child));
    }
  }
  return undrawn;
}

}  // namespace kelvane::admin::testing
