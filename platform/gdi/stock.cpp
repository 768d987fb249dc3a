/*
 * Provides the calls that work on a handle of any kind: fetching stock objects, deleting, and
 * describing. Deleting and describing look the object up in the table first and branch on its
 * kind, then leave the work to the code for that kind. DeleteObject is the place where a selected
 * object is protected, because RemoveObject does not look at selections.
 */
#include "platform/gdi/stock.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/palette.h"

#include <cstring>

namespace {

// Copies a description the way GetObjectA does for fonts and brushes: as much as fits.
template <class Description>
int CopyDescription(const Description& description, int size, LPVOID buffer)
{
    // A size query: the size argument is not looked at.
    if (buffer == nullptr)
        return int(sizeof description);
    // A short buffer gets the leading bytes only, so a size of 4 yields the first 4 bytes; a zero
    // or negative size copies nothing.
    const int copied = size < int(sizeof description) ? size : int(sizeof description);
    if (copied <= 0)
        return 0;
    std::memcpy(buffer, &description, std::size_t(copied));
    return copied;
}

} // namespace

HGDIOBJ GetStockObject(int which)
{
    using namespace tarnwick::gdi;
    switch (which) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return StockBrush(which);
    case DEFAULT_GUI_FONT: {
        // Made on the first request and kept in a static, so later requests get the same handle.
        static void* const font = MakeFontObject(LogFontForPoints("MS Shell Dlg", 8), true);
        return font;
    }
    case SYSTEM_FONT: {
        static void* const font = MakeFontObject(LogFontForPoints("System", 10, FW_BOLD), true);
        return font;
    }
    case DEFAULT_PALETTE:
        return DefaultPalette();
    default:
        // FIXME: stock pens come with the line-drawing calls that use them.
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    using namespace tarnwick::gdi;
    // Comes before the lookup and the kind test, so a stock object reports success whatever its
    // kind or selection count.
    if (IsStockObject(object))
        return TRUE;
    const Object* found = FindObject(object);
    if (found == nullptr) {
        ReportMisuse("DeleteObject", "a stale or null handle");
        return FALSE;
    }
    switch (found->Kind()) {
    case ObjectKind::Font:
    case ObjectKind::Bitmap:
    case ObjectKind::Palette:
    case ObjectKind::Brush:
    case ObjectKind::Pen:
        break;
    case ObjectKind::Icon:
    case ObjectKind::DeviceContext:
        ReportMisuse("DeleteObject", "icons go through DestroyIcon and device contexts through DeleteDC");
        return FALSE;
    }
    // Removing it now would leave a device context holding a handle that no longer resolves.
    if (found->selections > 0) {
        ReportMisuse("DeleteObject", "the object is still selected into a device context");
        return FALSE;
    }
    return RemoveObject(object) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    using namespace tarnwick::gdi;
    const Object* found = FindObject(object);
    if (found == nullptr)
        return 0;
    switch (found->Kind()) {
    case ObjectKind::Font: {
        LOGFONTA logFont{};
        GetLogFont(static_cast<HFONT>(object), logFont);
        return CopyDescription(logFont, size, buffer);
    }
    case ObjectKind::Brush: {
        LOGBRUSH logBrush{};
        GetLogBrush(static_cast<HBRUSH>(object), logBrush);
        return CopyDescription(logBrush, size, buffer);
    }
    case ObjectKind::Palette: {
        const WORD count = WORD(PaletteEntryCount(static_cast<HPALETTE>(object)));
        // Unlike a font or brush, a palette's description is not cut short: a size of 1 would
        // deliver half of the two-byte count, so it fails instead.
        if (buffer != nullptr && size < int(sizeof count))
            return 0;
        return CopyDescription(count, size, buffer);
    }
    case ObjectKind::Bitmap:
        // Bitmaps bypass CopyDescription because their description may be either of two
        // structures, depending on the room given.
        return GetBitmapObject(static_cast<HBITMAP>(object), size, buffer);
    case ObjectKind::Pen:
    case ObjectKind::Icon:
    case ObjectKind::DeviceContext:
        return 0;
    }
    return 0;
}
