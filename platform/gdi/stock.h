#pragma once

// Stock objects and the generic object calls.

#include "platform/base/windef.h"

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

// A stock object: never counted, and deleting it does nothing. NULL for an index with none.
HGDIOBJ GetStockObject(int which);

// Deletes a created font, brush, bitmap or palette. FALSE for an unknown handle, a handle of
// another kind (device contexts go through DeleteDC, icons through DestroyIcon), or an object
// still selected into a device context; TRUE and nothing done for a stock object.
BOOL DeleteObject(HGDIOBJ object);

// Copies up to `size` bytes of the object's description into `buffer`: a LOGFONTA for a font,
// a LOGBRUSH for a brush, a WORD entry count for a palette, a BITMAP (or a DIBSECTION, given
// room for one) for a bitmap. Returns the bytes copied, or the size of the description when
// `buffer` is null; 0 on failure (a bitmap or palette needs room for the whole description).
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
