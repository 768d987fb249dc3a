#pragma once

// Brushes: solid colours, the null brush, and the brushes that follow the system colours.

#include "platform/base/windef.h"

#include <cstdint>

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    std::uintptr_t lbHatch;
};

HBRUSH CreateSolidBrush(COLORREF color);

// A stock brush that always paints with the current colour of a display element, even after
// SetSysColors; NULL for an index that names none.
HBRUSH GetSysColorBrush(int index);

namespace tarnwick::gdi {

// What a brush paints with at this moment.
struct BrushPaint {
    bool paints = false; // false for the null brush
    COLORREF color = 0;
};

// Resolves a brush handle, or a system colour index plus one passed in its place as FillRect
// allows. False for anything else.
bool ResolveBrush(HBRUSH brush, BrushPaint& paint);

// The description GetObjectA gives; false for a handle that is not a brush.
bool GetLogBrush(HBRUSH brush, LOGBRUSH& logBrush);

// The stock brush for a GetStockObject index (WHITE_BRUSH ... NULL_BRUSH); null for others.
HBRUSH StockBrush(int which);

} // namespace tarnwick::gdi
