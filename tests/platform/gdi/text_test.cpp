/*
 * Draws and measures text through the device-context calls on small in-memory surfaces, then
 * checks the pixels, the returned heights or the calls that reach the display driver. Most tests
 * use a canvas whose font has one-pixel-wide cells, so expected positions can be counted by hand
 * from the bytes of the string. Two go further: one puts a recording driver in place to see the
 * text and underline position handed down, and one asks for the broken lines directly, with no
 * surface. The fixture compares the count of live drawing objects around each test, so every font
 * made here has to be deleted before its test ends.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include "platform/base/codepage.h"
#include "platform/display/driver.h"

#include <string>
#include <vector>

using tarnwick::test::BoundsOf;
using tarnwick::test::GdiTest;
using tarnwick::test::Picture;
using tarnwick::test::SurfaceDC;
using tarnwick::test::Text;

namespace {

// Three distinct colours let a picture tell untouched surface (black, the default fill) from ink
// (red) and text background (blue).
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using Rows = std::vector<std::string>;

// A font whose headless character cells are 1 pixel wide and 4 high, so that pictures of text
// stay small: characters 2 pixels high, (7 * 2 + 5) / 11 = 1 wide, lines 2 + 2 high.
LOGFONTA TinyFont()
{
    LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("Tiny", 8);
    logFont.lfHeight = -2;
    return logFont;
}

// A surface device context with the tiny font selected, red text, and a blue background.
class TextCanvas : public SurfaceDC {
public:
    TextCanvas(int width, int height)
        : SurfaceDC(width, height)
    {
        const LOGFONTA logFont = TinyFont();
        font_ = CreateFontIndirectA(&logFont);
        kept_ = SelectObject(hdc, font_);
        SetTextColor(hdc, kRed);
        SetBkColor(hdc, kBlue);
    }
    // Runs before the base destructor deletes the device context, so the context is still there to
    // take its earlier font back. The tiny font is deleted only once it is no longer selected.
    ~TextCanvas()
    {
        SelectObject(hdc, kept_);
        DeleteObject(font_);
    }

private:
    HFONT font_;
    HGDIOBJ kept_;
};

// Notes each line of text the driver is asked to draw, then passes it on to the headless drawing,
// so the pixels still appear.
class RecordingDisplay : public tarnwick::display::HeadlessDisplay {
public:
    struct Call {
        std::string text;
        int underline;
    };
    void DrawTextLine(tarnwick::gdi::Surface& surface, const tarnwick::display::FontSpec& font, POINT origin,
                      std::string_view text, COLORREF color, const RECT& clip, int underline) override
    {
        // The text arrives as a view, so it is copied to stay valid after the call returns.
        calls.push_back({std::string(text), underline});
        HeadlessDisplay::DrawTextLine(surface, font, origin, text, color, clip, underline);
    }
    std::vector<Call> calls;
};

} // namespace

class TextDrawing : public GdiTest {};

TEST_F(TextDrawing, ExtentsComeFromTheSelectedFont)
{
    // The sizes follow the same arithmetic as the tiny font: 13-pixel characters are (7 * 13 + 5)
    // / 11 = 8 wide, so four take 32, and a line is 13 + 2 = 15 high.
    SurfaceDC canvas(1, 1);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPointA(canvas.hdc, "abcd", 4, &size));
    EXPECT_EQ(size.cx, 32) << "the system font: 13-pixel characters, 8 wide";
    EXPECT_EQ(size.cy, 15);

    const LOGFONTA dialogFont = tarnwick::gdi::LogFontForPoints("MS Shell Dlg", 8);
    HFONT font = CreateFontIndirectA(&dialogFont);
    HGDIOBJ kept = SelectObject(canvas.hdc, font);
    ASSERT_TRUE(GetTextExtentPointA(canvas.hdc, "abcd", 2, &size));
    EXPECT_EQ(size.cx, 14) << "only the bytes counted, 7 wide each";
    EXPECT_EQ(size.cy, 13);
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.hdc, "", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_FALSE(GetTextExtentPointA(canvas.hdc, "abcd", -1, &size));
    SelectObject(canvas.hdc, kept);
    DeleteObject(font);
}

TEST_F(TextDrawing, HeadlessTextIsABlockPerCharacterOnTheBackgroundMode)
{
    struct Case {
        int mode;
        Rows expected;
    };
    // Drawing starts at x = 1, so the letters fill columns 1 and 3 and the space column 2. A
    // letter's block covers its whole cell, so the background shows only at the space. The fifth
    // row lies below the 4-pixel line and stays black.
    const Case cases[] = {
        {OPAQUE, {".RBR.", ".RBR.", ".RBR.", ".RBR.", "....."}},
        {TRANSPARENT, {".R.R.", ".R.R.", ".R.R.", ".R.R.", "....."}},
    };
    for (const Case& c : cases) {
        TextCanvas canvas(5, 5);
        SetBkMode(canvas.hdc, c.mode);
        EXPECT_TRUE(TextOutA(canvas.hdc, 1, 0, "a b", 3));
        EXPECT_EQ(Picture(canvas.surface, {{kBlack, '.'}, {kRed, 'R'}, {kBlue, 'B'}}), c.expected) << c.mode;
    }
}

TEST_F(TextDrawing, DrawTextPlacesBreaksAndClipsLines)
{
    // In a 10 by 10 rectangle, with cells 1 wide and lines 4 high.
    struct Case {
        const char* text;
        UINT format;
        RECT inked; // where the text's pixels are
        // The bottom of the last line, measured from the top of the rectangle, not the text height
        // alone: centred vertically, a 4-high line starts at (10 - 4) / 2 = 3 and gives 7. An
        // empty text still counts as one line, 4.
        int result;
    };
    const Case cases[] = {
        {"ab", DT_SINGLELINE | DT_LEFT, {0, 0, 2, 4}, 4},
        {"ab", DT_SINGLELINE | DT_CENTER, {4, 0, 6, 4}, 4},
        {"ab", DT_SINGLELINE | DT_RIGHT, {8, 0, 10, 4}, 4},
        {"ab", DT_SINGLELINE | DT_VCENTER, {0, 3, 2, 7}, 7},
        {"ab", DT_SINGLELINE | DT_BOTTOM, {0, 6, 2, 10}, 10},
        {"&ab", DT_SINGLELINE | DT_CENTER, {4, 0, 6, 4}, 4},
        {"&ab", DT_SINGLELINE | DT_CENTER | DT_NOPREFIX, {3, 0, 6, 4}, 4},
        {"a&&b", DT_SINGLELINE, {0, 0, 3, 4}, 4},
        {"ab&", DT_SINGLELINE, {0, 0, 2, 4}, 4},
        {"a\nbc", DT_LEFT, {0, 0, 2, 8}, 8},
        {"a\r\nbc", DT_LEFT, {0, 0, 2, 8}, 8},
        {"a\nbc", DT_SINGLELINE, {0, 0, 4, 4}, 4},
        {"aaa bbb ccc", DT_WORDBREAK, {0, 0, 7, 8}, 8},
        {"aaa bbb ccc", DT_WORDBREAK | DT_CENTER, {1, 0, 8, 8}, 8},
        {"aaa bbb ccc", DT_LEFT, {0, 0, 10, 4}, 4},
        {"aaa bbb ccc", DT_NOCLIP, {0, 0, 11, 4}, 4},
        {"abcdefghijkl", DT_WORDBREAK, {0, 0, 10, 4}, 4},
        {"  abcdefghijkl b", DT_WORDBREAK, {0, 0, 10, 8}, 8},
        {"ab  ", DT_WORDBREAK | DT_RIGHT, {8, 0, 10, 4}, 4},
        {"", DT_LEFT, {0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        // The surface is larger than the 10 by 10 rectangle, so ink past its edge can be seen:
        // eleven cells stop at 10 when clipped and reach 11 with DT_NOCLIP.
        TextCanvas canvas(14, 12);
        SetBkMode(canvas.hdc, TRANSPARENT);
        RECT rect{0, 0, 10, 10};
        EXPECT_EQ(DrawTextA(canvas.hdc, c.text, -1, &rect, c.format), c.result) << c.text << " / " << c.format;
        EXPECT_EQ(Text(BoundsOf(canvas.surface, kRed)), Text(c.inked)) << c.text << " / " << c.format;
    }
}

TEST_F(TextDrawing, DrawTextWithCalcRectMeasuresWithoutDrawing)
{
    TextCanvas canvas(14, 12);
    // The rectangle comes in with no height, as only its width of 10 matters for breaking. "aaa
    // bbb" and "ccc" make two lines, the wider 7, so right becomes 2 + 7 = 9 and bottom 1 + 8 = 9,
    // while left and top stay.
    RECT rect{2, 1, 12, 1};
    EXPECT_EQ(DrawTextA(canvas.hdc, "aaa bbb ccc", 11, &rect, DT_WORDBREAK | DT_CALCRECT), 8);
    EXPECT_EQ(Text(rect), Text({2, 1, 9, 9}));
    EXPECT_EQ(Text(BoundsOf(canvas.surface, kRed)), Text({0, 0, 0, 0}));
    EXPECT_EQ(Text(BoundsOf(canvas.surface, kBlue)), Text({0, 0, 0, 0}));
}

TEST_F(TextDrawing, TheDriverIsToldWhichCharacterToUnderline)
{
    RecordingDisplay display;
    tarnwick::display::ScopedDriver installed(display);
    struct Case {
        const char* text;
        UINT format;
        const char* shown;
        // Index into the shown line, after the '&' marks are taken out, or -1 for none. With two
        // marks the first one counts, and a doubled '&' is a literal character that underlines
        // nothing.
        int underline;
    };
    const Case cases[] = {
        {"&Save", DT_SINGLELINE, "Save", 0},
        {"Sa&ve", DT_SINGLELINE, "Save", 2},
        {"&a&b", DT_SINGLELINE, "ab", 0},
        {"a&&b", DT_SINGLELINE, "a&b", -1},
        {"&Save", DT_SINGLELINE | DT_NOPREFIX, "&Save", -1},
        {"one &two", DT_WORDBREAK, "two", 0},
    };
    for (const Case& c : cases) {
        display.calls.clear();
        TextCanvas canvas(14, 12);
        // Five cells wide, so "one &two" breaks in two. The checks look at the last call, which is
        // "two", and its underline counts from the start of that line.
        RECT rect{0, 0, 5, 12};
        DrawTextA(canvas.hdc, c.text, -1, &rect, c.format);
        ASSERT_FALSE(display.calls.empty()) << c.text;
        EXPECT_EQ(display.calls.back().text, c.shown) << c.text;
        EXPECT_EQ(display.calls.back().underline, c.underline) << c.text;
    }

    display.calls.clear();
    TextCanvas canvas(14, 12);
    TextOutA(canvas.hdc, 0, 0, "&Save", 5);
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_EQ(display.calls[0].text, "&Save") << "TextOutA draws every byte as it is";
    EXPECT_EQ(display.calls[0].underline, -1);
}

// An edit control's breaking keeps a long name or path inside the rectangle: after a '/' first,
// else between whole characters, never inside a UTF-8 sequence.
TEST_F(TextDrawing, AnEditControlsBreakingBreaksAWordWiderThanTheRectangle)
{
    // Character boundaries depend on the active code page, so UTF-8 has to be active for the
    // multi-byte cases.
    const tarnwick::ScopedCodePage utf8(tarnwick::CodePage::Utf8);
    const LOGFONTA logFont = TinyFont(); // one pixel a byte
    const HFONT font = CreateFontIndirectA(&logFont);
    struct Case {
        const char* text;
        UINT format;
        int width;
        Rows lines;
    };
    const UINT edit = DT_WORDBREAK | DT_EDITCONTROL;
    // Widths count bytes: at width 3 one two-byte character fits and a second would need 4, so
    // each gets its own line. "/usr/share/" needs 11 of 8, so it breaks after the first '/'. At
    // width 0 each line still takes one character.
    const Case cases[] = {
        {"abcdefghijkl", DT_WORDBREAK, 5, {"abcdefghijkl"}},
        {"abcdefghijkl", edit, 5, {"abcde", "fghij", "kl"}},
        {"abcdefghij", edit, 5, {"abcde", "fghij"}},
        {"ab cdefghijkl", edit, 5, {"ab", "cdefg", "hijkl"}},
        {"/usr/share/doc/x", edit, 6, {"/usr/", "share/", "doc/x"}},
        {"Open /usr/share/doc?", edit, 8, {"Open", "/usr/", "share/", "doc?"}},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", edit, 3, {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9"}},
        {"a\xe2\x82\xac\xe2\x82\xac", edit, 5, {"a\xe2\x82\xac", "\xe2\x82\xac"}},
        {"abc", edit, 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarnwick::gdi::LinesOf(font, c.text, c.format, c.width), c.lines) << c.text << " at " << c.width;
    DeleteObject(font);
}
