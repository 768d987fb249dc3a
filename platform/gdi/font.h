#pragma once

// Fonts: logical descriptions, font objects, and their measurement through the display driver.
// Measuring and drawing a text in a device context is text.h's.

#include "platform/base/windef.h"
#include "platform/display/driver.h"

inline constexpr int LF_FACESIZE = 32;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;
using PLOGFONTA = LOGFONTA*;

HFONT CreateFontIndirectA(const LOGFONTA* logFont);

namespace tarnwick::gdi {

// A LOGFONT for a face at a point size on a 96-dpi screen.
LOGFONTA LogFontForPoints(const char* face, int points, LONG weight = FW_NORMAL, bool italic = false,
                          BYTE charSet = DEFAULT_CHARSET);

// Adds a font object made from the description; a stock font is never counted or deleted.
void* MakeFontObject(const LOGFONTA& logFont, bool stock);

// The description a font was made from; false for a handle that is not a font.
bool GetLogFont(HFONT font, LOGFONTA& logFont);

// What the display driver needs of the font; the default GUI font for a null handle.
display::FontSpec SpecOf(HFONT font);

// One line of text in a font, measured by the display driver.
SIZE MeasureText(HFONT font, std::string_view text);

} // namespace tarnwick::gdi
