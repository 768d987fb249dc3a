/*
 * Lays text out into lines, then measures or draws them through the display driver. DrawTextA and
 * LinesOf share LayOut, so the lines one reports are those the other draws: it splits at line
 * breaks, resolves '&' prefixes in each piece and only then wraps, so that widths are those of the
 * text as shown. TextOutA and the extent calls skip LayOut and pass their bytes on as they are.
 */
#include "platform/gdi/text.h"

#include "platform/base/codepage.h"
#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::gdi {
namespace {

struct Line {
    std::string text;   // as shown: prefixes resolved
    int underline = -1; // byte index in `text` of the mnemonic, or -1
};

// "&x" shows x underlined, "&&" shows '&', and a '&' at the very end shows nothing. Only the
// first mnemonic of a line is underlined.
Line ResolvePrefixes(std::string_view text)
{
    Line line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            line.text += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        // The index is taken before the character is appended, so it points at it: "E&xit" gives
        // "Exit" with underline 1. A later mnemonic loses its '&' too, but gets no underline.
        if (text[i] != '&' && line.underline < 0)
            line.underline = int(line.text.size());
        line.text += text[i];
    }
    return line;
}

// CR, LF and CR LF each end one line. Empty text gives one empty piece, but a break at the very
// end adds none: "a\r\n\nb" gives "a", "" and "b", while "a\n" gives only "a".
std::vector<std::string_view> SplitAtLineBreaks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            if (start < text.size() || pieces.empty())
                pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

class Measure {
public:
    explicit Measure(HFONT font)
        : spec_(SpecOf(font))
    {
    }
    int Width(std::string_view text) const { return display::Driver().MeasureText(spec_, text).cx; }
    int LineHeight() const { return display::Driver().MeasureFont(spec_).height; }
    const display::FontSpec& Spec() const { return spec_; }

private:
    display::FontSpec spec_;
};

// Where a word too wide for `width` from `start` breaks, as an edit control breaks it: after the
// last '/' that fits (a path reads best cut between its folders), else after the last whole
// character that fits; at least one character stays on the line.
std::size_t WordBreak(std::string_view text, std::size_t start, std::size_t end, int width, const Measure& measure)
{
    std::vector<std::size_t> ends; // after each character from `start`
    for (std::size_t at = start; at < end;) {
        at += std::size_t(std::max(1, CharLength(text.substr(at, end - at))));
        ends.push_back(std::min(at, end));
    }
    // The widths of longer pieces are never smaller, so the longest that fits is found by halving.
    std::size_t low = 0;
    // Entry 0 is never measured: the first character is taken even when it does not fit, so that
    // the caller's loop moves on.
    std::size_t high = ends.size() - 1;
    while (low < high) {
        // Rounded up, since `low = middle` must make progress: with 3 and 4 left, rounding down
        // would try 3 for ever.
        const std::size_t middle = (low + high + 1) / 2;
        if (measure.Width(text.substr(start, ends[middle] - start)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // Walks back from the longest piece that fits: if only "/usr/li" of "/usr/lib" fits, the break
    // comes after "/usr/". A '/' that ends the word does not count.
    for (std::size_t each = low + 1; each-- > 0;)
        if (text[ends[each] - 1] == '/' && ends[each] < end)
            return ends[each];
    return ends[low];
}

// Breaks one line between words so that each piece fits `width`; the blanks at a break go. With
// `insideWords`, a word wider than `width` breaks too.
void AppendWrapped(const Line& line, int width, bool insideWords, const Measure& measure, std::vector<Line>& lines)
{
    // With room for five characters of equal width, "aa bb cc" becomes "aa bb" and "cc": `end`
    // grows from 2 to 5, the try up to 8 is too wide, and the next piece starts at 6, past the
    // blank.
    const std::string& text = line.text;
    std::size_t start = 0;
    do {
        // A line holds at least one word, with the blanks before it on the first line.
        const std::size_t word = std::min(text.find_first_not_of(' ', start), text.size());
        std::size_t end = std::min(text.find(' ', word), text.size());
        // Take further words while the line still fits.
        while (end < text.size()) {
            std::size_t next = text.find_first_not_of(' ', end);
            if (next == std::string::npos) {
                end = text.size();
                break;
            }
            next = std::min(text.find(' ', next), text.size());
            if (measure.Width(std::string_view(text).substr(start, next - start)) > width)
                break;
            end = next;
        }
        std::size_t shown = end;
        while (shown > start && text[shown - 1] == ' ')
            --shown;
        // Too wide here means a single word, since further ones were taken only when they fitted;
        // its rest starts the next piece.
        if (insideWords && measure.Width(std::string_view(text).substr(start, shown - start)) > width) {
            shown = WordBreak(text, start, shown, width, measure);
            end = shown;
        }
        Line piece{text.substr(start, shown - start), -1};
        // The piece that shows the mnemonic counts it from its own start: index 7 in a piece from
        // 6 becomes 1.
        if (line.underline >= int(start) && line.underline < int(shown))
            piece.underline = line.underline - int(start);
        lines.push_back(std::move(piece));
        start = std::min(text.find_first_not_of(' ', end), text.size());
    } while (start < text.size());
}

std::vector<Line> LayOut(std::string_view text, UINT format, int width, const Measure& measure)
{
    const bool prefixes = (format & DT_NOPREFIX) == 0;
    // A single line keeps its line breaks as characters and ignores `width`, so DT_WORDBREAK has
    // no effect with it.
    if (format & DT_SINGLELINE)
        return {prefixes ? ResolvePrefixes(text) : Line{std::string(text), -1}};
    std::vector<Line> lines;
    // Split before prefixes are resolved, so each line can underline a mnemonic of its own, and a
    // '&' just before a break vanishes instead of taking the break as its character.
    for (std::string_view piece : SplitAtLineBreaks(text)) {
        Line line = prefixes ? ResolvePrefixes(piece) : Line{std::string(piece), -1};
        if ((format & DT_WORDBREAK) && !line.text.empty())
            AppendWrapped(line, width, (format & DT_EDITCONTROL) != 0, measure, lines);
        else
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

std::vector<std::string> LinesOf(HFONT font, std::string_view text, UINT format, int width)
{
    std::vector<std::string> shown;
    for (Line& line : LayOut(text, format, width, Measure(font)))
        shown.push_back(std::move(line.text));
    return shown;
}

namespace {

// Must run before the text is drawn, which it would otherwise cover.
void FillBackground(DeviceContext& dc, Surface& target, const RECT& box, const RECT& clip)
{
    if (dc.backMode == OPAQUE)
        target.Fill(Intersection(box, clip), PixelOf(dc.backColor));
}

} // namespace
} // namespace tarnwick::gdi

using tarnwick::gdi::DeviceContext;
using tarnwick::gdi::FindDC;

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, SIZE* size)
{
    const DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0))
        return FALSE;
    *size = tarnwick::gdi::MeasureText(dc->font, std::string_view(text != nullptr ? text : "", std::size_t(count)));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size)
{
    return GetTextExtentPointA(hdc, text, count, size);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count)
{
    using namespace tarnwick;
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || count < 0 || (text == nullptr && count > 0))
        return FALSE;
    const std::string_view line(text != nullptr ? text : "", std::size_t(count));
    const Measure measure(dc->font);
    Surface& target = DrawingSurface(*dc);
    const RECT clip = target.Bounds();
    const RECT box{x, y, x + measure.Width(line), y + measure.LineHeight()};
    FillBackground(*dc, target, box, clip);
    display::Driver().DrawTextLine(target, measure.Spec(), POINT{x, y}, line, dc->textColor, clip, -1);
    FinishDrawing(*dc, clip);
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format)
{
    using namespace tarnwick;
    using namespace tarnwick::gdi;
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr || count < -1 || (text == nullptr && count != 0))
        return 0;
    // Null text with a count of zero stays empty, and LayOut still gives it one line.
    std::string_view whole;
    if (text != nullptr)
        whole = count == -1 ? std::string_view(text) : std::string_view(text, std::size_t(count));
    const Measure measure(dc->font);
    const int lineHeight = measure.LineHeight();
    const std::vector<Line> lines = LayOut(whole, format, rect->right - rect->left, measure);
    const int height = lineHeight * int(lines.size());

    // Wrapping has used the rectangle's old width by now. `right` then moves to the widest line:
    // inwards or, for a word too wide to fit, outwards.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, measure.Width(line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    LONG top = rect->top;
    int result = height;
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
        const LONG spare = rect->bottom - rect->top - lineHeight;
        top = rect->top + ((format & DT_VCENTER) ? spare / 2 : spare);
        result = top - rect->top + lineHeight;
    }
    Surface& target = DrawingSurface(*dc);
    const RECT clip = (format & DT_NOCLIP) ? target.Bounds() : Intersection(*rect, target.Bounds());
    display::DisplayDriver& driver = display::Driver();
    for (const Line& line : lines) {
        const int width = measure.Width(line.text);
        LONG left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        FillBackground(*dc, target, RECT{left, top, left + width, top + lineHeight}, clip);
        driver.DrawTextLine(target, measure.Spec(), POINT{left, top}, line.text, dc->textColor, clip, line.underline);
        top += lineHeight;
    }
    FinishDrawing(*dc, clip);
    return result;
}
