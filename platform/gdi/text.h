#pragma once

// Text in a device context: extents and drawing, both through the display driver with the
// device context's selected font.

#include "platform/base/windef.h"

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_EDITCONTROL = 0x2000;

// The extent of `count` bytes of text in the selected font. FALSE for a bad device context,
// a null pointer or a negative count.
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size);

// Draws `count` bytes with the top left corner of the text at x, y, in the text colour; in
// OPAQUE mode the text's extent is first filled with the background colour.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);

// Draws text formatted in `rect`, as Windows does: lines end at line feeds (unless
// DT_SINGLELINE); DT_WORDBREAK breaks lines between words where the next word would pass the
// right edge (a word wider than the rectangle keeps a line to itself and is clipped, unless
// DT_EDITCONTROL breaks it after its last '/' that fits, else between whole characters); DT_CENTER
// and DT_RIGHT place each line; DT_VCENTER and DT_BOTTOM place a single line; "&x" underlines
// x and "&&" shows one '&' unless DT_NOPREFIX; DT_CALCRECT only measures, setting the
// rectangle's right and bottom. Drawing is clipped to the rectangle unless DT_NOCLIP. Returns
// the height of the text (with DT_VCENTER or DT_BOTTOM, the offset from the rectangle's top to
// the bottom of the text), 0 on failure. A `count` of -1 takes the text up to its zero.
//
// FIXME: DT_EXPANDTABS is not supported; a tab is measured and drawn as one character.
int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::gdi {

// The lines DrawTextA shows for `text` in `font` at `width` pixels with `format`, prefixes
// resolved: for a display driver that draws a text as the layer lays it out.
std::vector<std::string> LinesOf(HFONT font, std::string_view text, UINT format, int width);

} // namespace tarnwick::gdi
