// Whether a window's texts can be drawn: every character of each has a
// glyph in the font that draws it. Where a font lacks them (CJK text in a
// Latin font) Wine draws boxes, and measures them narrower than the real
// characters, so a text that seems to fit may not.
#ifndef KELVANE_TESTS_ADMIN_GLYPHS_H
#define KELVANE_TESTS_ADMIN_GLYPHS_H

#include <windows.h>

#include <string>
#include <vector>

namespace kelvane::admin::testing {

// The texts of `window` and of every control inside it (captions, labels,
// buttons, cue banners, tabs, column titles, list rows, status bar parts)
// that have a character without a glyph in their font: none when all of
// them draw.
std::vector<std::wstring> TextsWithoutGlyphs(HWND window);

}  // namespace kelvane::admin::testing

#endif  // KELVANE_TESTS_ADMIN_GLYPHS_H
