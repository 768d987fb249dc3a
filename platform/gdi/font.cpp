/*
 * Stores logical font descriptions as objects and translates them for the display driver. A
 * description enters through MakeFontObject, is read back by GetLogFont, and is turned by SpecOf
 * into the request that MeasureText hands to the driver.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"

#include <cstring>

namespace tarnwick::gdi {
namespace {

class FontObject : public Object {
public:
    static constexpr ObjectKind kKind = ObjectKind::Font;
    explicit FontObject(const LOGFONTA& logFont)
        : logFont(logFont)
    {
    }
    ObjectKind Kind() const override { return kKind; }

    LOGFONTA logFont;
};

} // namespace

LOGFONTA LogFontForPoints(const char* face, int points, LONG weight, bool italic, BYTE charSet)
{
    LOGFONTA logFont{};
    // Negative means character height without leading. MulDiv rounds to the nearest: 9 points give
    // -12, and 8 points (10.67) give -11.
    logFont.lfHeight = -MulDiv(points, 96, 72);
    logFont.lfWeight = weight;
    logFont.lfItalic = italic ? 1 : 0;
    logFont.lfCharSet = charSet;
    // The structure starts zeroed and at most 31 characters are copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(logFont.lfFaceName, face != nullptr ? face : "", LF_FACESIZE - 1);
    return logFont;
}

bool GetLogFont(HFONT font, LOGFONTA& logFont)
{
    const auto* object = Find<FontObject>(font);
    if (object == nullptr)
        return false;
    logFont = object->logFont;
    return true;
}

display::FontSpec SpecOf(HFONT font)
{
    LOGFONTA logFont{};
    if (!GetLogFont(font, logFont))
        GetLogFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), logFont);
    // Heights -11 and 13 both ask for 11 pixels. Heights 0 to 2 match neither branch and leave the
    // default of FontSpec.
    display::FontSpec wanted;
    wanted.face = logFont.lfFaceName;
    // A positive height is the cell height, which includes two pixels of leading.
    if (logFont.lfHeight < 0)
        wanted.height = -logFont.lfHeight;
    else if (logFont.lfHeight > 2)
        wanted.height = logFont.lfHeight - 2;
    wanted.weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    wanted.italic = logFont.lfItalic != 0;
    return wanted;
}

SIZE MeasureText(HFONT font, std::string_view text)
{
    return display::Driver().MeasureText(SpecOf(font), text);
}

void* MakeFontObject(const LOGFONTA& logFont, bool stock)
{
    return AddObject(std::make_unique<FontObject>(logFont), stock);
}

} // namespace tarnwick::gdi

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (logFont == nullptr)
        return nullptr;
    // The caller's name may fill all 32 bytes; ending the copy makes it readable as a string later
    // and leaves the caller's structure alone.
    LOGFONTA copy = *logFont;
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(tarnwick::gdi::MakeFontObject(copy, false));
}
