/*
 * Turns brush handles into something to paint with. A brush object in the handle table records
 * where its colour comes from, and the colour is worked out when the handle is resolved, so a
 * system-colour brush follows later changes of its display element. Stock and system-colour
 * brushes are made on first request and their handles kept in function-local arrays, so asking
 * again gives the same handle.
 */
#include "platform/gdi/brush.h"

#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/syscolors.h"

#include <array>

namespace tarnwick::gdi {
namespace {

enum class BrushSource { Solid, Null, SysColor };

class BrushObject : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::Brush;
    BrushObject(BrushSource source, COLORREF color, int sysColor)
        : source(source)
        , color(color)
        , sysColor(sysColor)
    {
    }
    ObjectKind Kind() const override { return kKind; }

    BrushPaint Paint() const
    {
        switch (source) {
        case BrushSource::Solid:
            return {true, color};
        case BrushSource::Null:
            return {false, 0};
        case BrushSource::SysColor:
            return {true, GetSysColor(sysColor)};
        }
        return {false, 0};
    }

    BrushSource source;
    COLORREF color; // for a solid brush
    int sysColor;   // for a system-colour brush: the display element it follows
};

HBRUSH AddBrush(BrushSource source, COLORREF color, int sysColor, bool stock)
{
    return static_cast<HBRUSH>(AddObject(std::make_unique<BrushObject>(source, color, sysColor), stock));
}

} // namespace

bool ResolveBrush(HBRUSH brush, BrushPaint& paint)
{
    // FillRect takes COLOR_xxx + 1 where a brush is expected; such small numbers are never
    // handles, since the table gives out far larger ones.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // The value 16, for example, means display element 15. A number inside the range can still
    // name no element, so the index is checked as well; in that case the handle table is not
    // consulted.
    if (value >= 1 && value <= std::uintptr_t(kSysColorCount)) {
        if (!IsSysColorIndex(int(value) - 1))
            return false;
        paint = {true, GetSysColor(int(value) - 1)};
        return true;
    }
    const auto* object = Find<BrushObject>(brush);
    if (object == nullptr)
        return false;
    paint = object->Paint();
    return true;
}

bool GetLogBrush(HBRUSH brush, LOGBRUSH& logBrush)
{
    const auto* object = Find<BrushObject>(brush);
    if (object == nullptr)
        return false;
    const BrushPaint paint = object->Paint();
    // A system-colour brush is described as plain BS_SOLID with the colour of this moment, so its
    // link to the display element does not show in the result.
    logBrush = {paint.paints ? BS_SOLID : BS_NULL, paint.paints ? paint.color : 0, 0};
    return true;
}

HBRUSH StockBrush(int which)
{
    // `which` is used directly as the array position, so the order must match the stock indexes: 0
    // is white, 5 the null brush.
    static const std::array<HBRUSH, 6> brushes = {
        AddBrush(BrushSource::Solid, RGB(255, 255, 255), 0, true),
        AddBrush(BrushSource::Solid, RGB(192, 192, 192), 0, true),
        AddBrush(BrushSource::Solid, RGB(128, 128, 128), 0, true),
        AddBrush(BrushSource::Solid, RGB(64, 64, 64), 0, true),
        AddBrush(BrushSource::Solid, RGB(0, 0, 0), 0, true),
        AddBrush(BrushSource::Null, 0, 0, true),
    };
    static_assert(WHITE_BRUSH == 0 && NULL_BRUSH == 5, "stock brushes are numbered from white to null");
    return which >= WHITE_BRUSH && which <= NULL_BRUSH ? brushes[std::size_t(which)] : nullptr;
}

} // namespace tarnwick::gdi

HBRUSH CreateSolidBrush(COLORREF color)
{
    using namespace tarnwick::gdi;
    // Keeps the 24 colour bits and drops the top byte.
    return AddBrush(BrushSource::Solid, color & 0x00FFFFFF, 0, false);
}

HBRUSH GetSysColorBrush(int index)
{
    using namespace tarnwick::gdi;
    if (!IsSysColorIndex(index))
        return nullptr;
    static std::array<HBRUSH, kSysColorCount> brushes{};
    HBRUSH& brush = brushes[std::size_t(index)];
    // The element's index is stored in place of a colour.
    if (brush == nullptr)
        brush = AddBrush(BrushSource::SysColor, 0, index, true);
    return brush;
}
