/*
 * Keeps the state of device contexts and carries out the simplest drawing calls. A drawing call
 * finds its context with FindDC, gets the pixels from DrawingSurface, stays inside their bounds
 * and ends with FinishDrawing, which lets a bitmap target settle the changed area. Selection goes
 * through Exchange and MoveSelection, so that the counts on non-stock objects agree with the slots
 * that hold them. Deleting a context gives those counts back before the object is removed.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/stock.h"

#include <cassert>

namespace tarnwick::gdi {
namespace {

HDC AddDC(Surface* surface)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = surface;
    if (surface == nullptr)
        dc->bitmap = DefaultBitmap();
    // The stock objects go straight into their slots without MoveSelection, because stock objects
    // are not counted.
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    return static_cast<HDC>(AddObject(std::move(dc)));
}

} // namespace

HDC CreateSurfaceDC(Surface& surface)
{
    return AddDC(&surface);
}

DeviceContext* FindDC(HDC hdc)
{
    return Find<DeviceContext>(hdc);
}

Surface& DrawingSurface(DeviceContext& dc)
{
    if (dc.surface != nullptr)
        return *dc.surface;
    auto* bitmap = Find<BitmapObject>(dc.bitmap);
    // A selected bitmap cannot be deleted, so a memory device context always has one.
    assert(bitmap != nullptr);
    return bitmap->pixels;
}

void FinishDrawing(DeviceContext& dc, const RECT& area)
{
    // Only a bitmap has a Commit step; pixels drawn into a surface are final as they stand.
    if (dc.surface != nullptr)
        return;
    if (auto* bitmap = Find<BitmapObject>(dc.bitmap); bitmap != nullptr)
        bitmap->Commit(area);
}

void MoveSelection(HGDIOBJ from, HGDIOBJ to)
{
    // Selecting what is already selected must leave the count as it is.
    if (from == to)
        return;
    // The two sides are handled separately, and a side that is stock or not found is skipped.
    // Replacing a stock font with a created one, for example, only raises the created one's count
    // by one.
    if (Object* found = FindObject(from); found != nullptr && !IsStockObject(from)) {
        assert(found->selections > 0);
        --found->selections;
    }
    if (Object* found = FindObject(to); found != nullptr && !IsStockObject(to))
        ++found->selections;
}

} // namespace tarnwick::gdi

using tarnwick::gdi::DeviceContext;
using tarnwick::gdi::FindDC;

HDC CreateCompatibleDC(HDC hdc)
{
    // The handle is checked and nothing more: no state is copied from it, so the new context
    // starts with the defaults whatever `hdc` has selected.
    if (hdc != nullptr && FindDC(hdc) == nullptr) {
        tarnwick::gdi::ReportMisuse("CreateCompatibleDC", "the handle is not a device context");
        return nullptr;
    }
    return tarnwick::gdi::AddDC(nullptr);
}

BOOL DeleteDC(HDC hdc)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr) {
        ReportMisuse("DeleteDC", "the handle is not a device context");
        return FALSE;
    }
    // The slots are read through `dc`, so this has to come before RemoveObject. Without it the
    // counts would stay raised and the objects would still look selected.
    MoveSelection(dc->bitmap, nullptr);
    MoveSelection(dc->font, nullptr);
    MoveSelection(dc->brush, nullptr);
    MoveSelection(dc->palette, nullptr);
    RemoveObject(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    Object* found = FindObject(object);
    if (dc == nullptr || found == nullptr) {
        ReportMisuse("SelectObject", "a stale or null handle");
        return nullptr;
    }
    // The object's own kind picks the slot. Each refusal below returns before Exchange, so the
    // context keeps what it had.
    switch (found->Kind()) {
    case ObjectKind::Font:
        return Exchange(dc->font, static_cast<HFONT>(object));
    case ObjectKind::Brush:
        return Exchange(dc->brush, static_cast<HBRUSH>(object));
    case ObjectKind::Bitmap: {
        if (dc->surface != nullptr) {
            ReportMisuse("SelectObject", "a bitmap goes only into a memory device context");
            return nullptr;
        }
        // A created bitmap sits in one context at a time, so its count is 0 or 1. Selecting it
        // again into the context that already holds it is allowed, which is why the handles are
        // compared first.
        if (object != dc->bitmap && found->selections > 0) {
            ReportMisuse("SelectObject", "the bitmap is already selected into another device context");
            return nullptr;
        }
        return Exchange(dc->bitmap, static_cast<HBITMAP>(object));
    }
    case ObjectKind::Palette:
        ReportMisuse("SelectObject", "a palette is selected with SelectPalette");
        return nullptr;
    case ObjectKind::Pen:
        // FIXME: pens come with the line-drawing calls that use them.
        ReportMisuse("SelectObject", "pens are not supported");
        return nullptr;
    case ObjectKind::Icon:
    case ObjectKind::DeviceContext:
        ReportMisuse("SelectObject", "only fonts, brushes and bitmaps can be selected");
        return nullptr;
    }
    return nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc->textColor;
    // Dropping the top byte means a stored colour can never equal CLR_INVALID, so callers can tell
    // a previous colour from a failure.
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    const DeviceContext* dc = FindDC(hdc);
    return dc != nullptr ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc->backColor;
    dc->backColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC hdc)
{
    const DeviceContext* dc = FindDC(hdc);
    return dc != nullptr ? dc->backColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode)
{
    DeviceContext* dc = FindDC(hdc);
    // Zero is a clear failure value here, because the modes are 1 and 2.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->backMode;
    dc->backMode = mode;
    return previous;
}

int GetBkMode(HDC hdc)
{
    const DeviceContext* dc = FindDC(hdc);
    return dc != nullptr ? dc->backMode : 0;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    BrushPaint paint;
    if (dc == nullptr || rect == nullptr || !ResolveBrush(brush, paint)) {
        ReportMisuse("FillRect", "a bad device context, rectangle or brush");
        return 0;
    }
    // The null brush succeeds without touching a pixel; DrawIconEx takes a zero from here as
    // failure.
    if (!paint.paints)
        return 1;
    Surface& target = DrawingSurface(*dc);
    // The same clipped area goes to Fill and to FinishDrawing, so the bitmap settles just what was
    // filled.
    const RECT area = Intersection(*rect, target.Bounds());
    target.Fill(area, PixelOf(paint.color));
    FinishDrawing(*dc, area);
    return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const Surface& target = DrawingSurface(*dc);
    return target.Contains(x, y) ? ColorOf(target.Pixel(x, y)) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Surface& target = DrawingSurface(*dc);
    if (!target.Contains(x, y))
        return CLR_INVALID;
    target.SetPixel(x, y, PixelOf(color));
    // Right and bottom edges are excluded, so one pixel at (3, 4) is the area {3, 4, 4, 5}.
    FinishDrawing(*dc, RECT{x, y, x + 1, y + 1});
    // Read back after FinishDrawing, because a colour table may have changed the pixel to a colour
    // it holds.
    return ColorOf(target.Pixel(x, y));
}
