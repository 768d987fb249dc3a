#pragma once

// Device contexts: what a drawing call draws into and with. A memory device context draws into
// the bitmap selected into it; a surface device context draws into a pixel surface, such as a
// window's. Every device context starts with the stock system font, the white brush, the
// default palette, black text on an opaque white background, and (a memory one) a 1 by 1
// monochrome bitmap. A window's device context (GetDC, BeginPaint) is the window model's
// (platform/user/painting.h).

#include "platform/base/windef.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A memory device context, compatible with `hdc` or, for NULL, with the screen; NULL for a
// handle that is not a device context.
HDC CreateCompatibleDC(HDC hdc);

// Deletes a device context of either kind and lets go of what it had selected. FALSE for a
// handle that is not a device context.
BOOL DeleteDC(HDC hdc);

// Selects a font, brush or bitmap and returns the one of the same kind it replaces; NULL when
// the handle is not a live device context, or the object is not one of those kinds (palettes go
// through SelectPalette), or a bitmap is selected into a surface device context or is already
// selected into another device context.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

// Each returns the previous value; CLR_INVALID (colours) or 0 (mode) for a bad device context.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Fills `rect`, left and top edges included, right and bottom excluded, with a brush or with
// the system colour COLOR_xxx passed as (HBRUSH)(COLOR_xxx + 1). Zero on failure.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

// CLR_INVALID outside what the device context draws into, or for a bad device context.
COLORREF GetPixel(HDC hdc, int x, int y);
// Returns the colour actually set (the nearest the target can hold), or CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

namespace tarnwick::gdi {

class DeviceContext : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::DeviceContext;
    ObjectKind Kind() const override { return kKind; }

    Surface* surface = nullptr; // a surface device context's target; null for a memory one
    HBITMAP bitmap = nullptr;   // a memory device context's target
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    int backMode = OPAQUE;
};

// A device context that draws into `surface`, for the window system's GetDC and BeginPaint.
// The surface must outlive the device context; DeleteDC ends it. A surface may be resized
// while a device context draws into it.
HDC CreateSurfaceDC(Surface& surface);

DeviceContext* FindDC(HDC hdc);

// The pixels a device context draws into now: its surface, or the colours of its bitmap.
Surface& DrawingSurface(DeviceContext& dc);

// Called after drawing into `area` of DrawingSurface, so that a bitmap with a colour table
// keeps only colours of its table.
void FinishDrawing(DeviceContext& dc, const RECT& area);

// Moves a selection from one object to another, keeping the counts that stop a selected object
// from being deleted. Stock objects are not counted.
void MoveSelection(HGDIOBJ from, HGDIOBJ to);

// Puts `object` into a device context's slot and returns what the slot held.
template <class Handle>
Handle Exchange(Handle& slot, Handle object)
{
    const Handle previous = slot;
    MoveSelection(previous, object);
    slot = object;
    return previous;
}

} // namespace tarnwick::gdi
