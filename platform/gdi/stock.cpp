#include "platform/gdi/stock.h"

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"

#include <cstring>

HGDIOBJ GetStockObject(int which)
{
    using namespace tarnwick::gdi;
    switch (which) {
    case DEFAULT_GUI_FONT: {
        static void* const font = MakeFontObject(LogFontForPoints("MS Shell Dlg", 8), true);
        return font;
    }
    case SYSTEM_FONT: {
        static void* const font = MakeFontObject(LogFontForPoints("System", 10, FW_BOLD), true);
        return font;
    }
    default:
        // FIXME: stock brushes and pens come with the drawing calls that use them.
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    using namespace tarnwick::gdi;
    if (IsStockObject(object))
        return TRUE;
    return RemoveObject(object) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    LOGFONTA logFont{};
    if (tarnwick::gdi::GetLogFont(static_cast<HFONT>(object), logFont)) {
        if (buffer == nullptr)
            return int(sizeof logFont);
        const int copied = size < int(sizeof logFont) ? size : int(sizeof logFont);
        if (copied <= 0)
            return 0;
        std::memcpy(buffer, &logFont, std::size_t(copied));
        return copied;
    }
    return 0;
}
