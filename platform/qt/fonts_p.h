#pragma once

// The model's fonts as Qt fonts: measured with Qt's metrics and drawn with Qt's painter, so that
// dialog units and text extents follow the real font on the screen.

#include "platform/display/driver.h"

#include <QFont>
#include <QFontMetrics>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace tarnwick::qt {

// The face that stands in for the Windows dialog faces ("MS Shell Dlg" and "MS Shell Dlg 2"): a
// Tahoma with Tahoma's character widths, the desktop's own or the one Debian's fonts-wine
// installs, so that each text of a dialog template takes the room the template gives it. Empty
// when there is none.
QString DialogFamily();

// The family a face is shown in: for a Windows dialog face, DialogFamily(); else the face itself
// when the desktop has it; else the desktop's default sans-serif.
QString FamilyFor(const std::string& face);

// A font of the model's size: the character height in pixels on a 96-dpi screen becomes the
// same point size, so an 11-pixel font is 8.25 points.
QFont MakeFont(const display::FontSpec& wanted);

class FontCache {
public:
    const QFont& Font(const display::FontSpec& wanted);
    const QFontMetrics& Metrics(const display::FontSpec& wanted);
    // The same, unrounded: the advances Qt lays text out with.
    const QFontMetricsF& ExactMetrics(const display::FontSpec& wanted);
    // The line height Windows gives the font: the face's Windows ascent and descent, which its
    // typographic metrics (Qt's height) may put closer together; never less than Qt's height.
    int LineHeight(const display::FontSpec& wanted);

private:
    struct Entry {
        QFont font;
        QFontMetrics metrics;
        QFontMetricsF exactMetrics;
        int lineHeight; // pixels
    };
    using Key = std::tuple<std::string, int, int, bool>;

    const Entry& Find(const display::FontSpec& wanted);

    std::map<Key, Entry> entries_;
};

display::TextMetrics MeasureFont(const QFontMetrics& metrics);
// The whole pixels that hold the text as Qt lays it out, so that a control made as wide as a
// text shows it on one line.
SIZE MeasureText(const QFontMetricsF& metrics, std::string_view text);

// Draws one line into a surface as DisplayDriver::DrawTextLine describes it.
void DrawTextLine(display::Surface& surface, const QFont& font, POINT origin, std::string_view text, COLORREF color,
                  const RECT& clip, int underline);

} // namespace tarnwick::qt
