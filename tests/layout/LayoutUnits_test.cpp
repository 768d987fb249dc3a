/*
 * Checks DialogUnitsToPixels on a dialog and on two child buttons whose fonts differ in size. The
 * fixture makes the windows and the larger font, and each case names the window to convert for
 * through Measured. The test converts a copy of the case's rectangle in place and compares all
 * four values.
 */
#include "tests/layout/LayoutTest.h"

#include "platform/gdi/font.h"
#include "platform/gdi/stock.h"

namespace {

enum class Measured {
    Dialog,     // the dialog itself: its own base units, rounded
    DialogFont, // a control in the dialog's font: measured, truncated toward zero
    LargeFont,  // a control in a 12-point font: 52 letters of 520 by 18 pixels
};

struct UnitsCase {
    const char* name;
    Measured window;
    RECT dialogUnits;
    RECT pixels;
};

// Across, a value is multiplied by the base width and divided by 4; down, by the base height and
// divided by 8. With base units of 7 by 13, -3 down is -4.875, which rounds to -5 but truncates to
// -4. The larger font has a base width of 520 / 52 = 10, so -3 across is -7.5 and truncates to -7.
const UnitsCase kCases[] = {
    {"nothing stays nothing on the dialog", Measured::Dialog, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"the dialog rounds -3 to -5 both ways", Measured::Dialog, {0, 0, -3, -3}, {0, 0, -5, -5}},
    {"the dialog converts all four values", Measured::Dialog, {1, 2, -8, -8}, {2, 3, -14, -13}},
    {"nothing stays nothing in a font", Measured::DialogFont, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"-8 is -14 across and -13 down", Measured::DialogFont, {0, 0, -8, -8}, {0, 0, -14, -13}},
    {"-3 truncates to -5 across and -4 down", Measured::DialogFont, {0, 0, -3, -3}, {0, 0, -5, -4}},
    {"a font truncates all four values", Measured::DialogFont, {1, 3, 9, 3}, {1, 4, 15, 4}},
    {"a larger font gives larger units", Measured::LargeFont, {0, 0, 8, 8}, {0, 0, 20, 18}},
    {"a larger font truncates too", Measured::LargeFont, {0, 0, -3, -3}, {0, 0, -7, -6}},
};

class LayoutUnitsTest : public tarnwick::test::LayoutTest {
protected:
    LayoutUnitsTest()
    {
        dialog_ = MakeBareDialog(200, 100);
        dialogFontControl_ = AddChild(dialog_, 10, 0, 0, 50, 20);
        // A button made by CreateWindowExA does not take its parent's font, so the dialog's font
        // is passed on explicitly.
        SendMessageA(dialogFontControl_, WM_SETFONT, SendMessageA(dialog_, WM_GETFONT, 0, 0), FALSE);
        LOGFONTA large = tarnwick::gdi::LogFontForPoints("ms shell dlg", 12);
        largeFont_ = CreateFontIndirectA(&large);
        largeFontControl_ = AddChild(dialog_, 11, 0, 30, 50, 20);
        SendMessageA(largeFontControl_, WM_SETFONT, reinterpret_cast<WPARAM>(largeFont_), FALSE);
    }
    // The dialog goes first, taking its children with it, so no control still uses the font when
    // it is deleted.
    ~LayoutUnitsTest() override
    {
        DestroyWindow(dialog_);
        DeleteObject(largeFont_);
    }

    HWND Window(Measured measured) const
    {
        switch (measured) {
        case Measured::Dialog: return dialog_;
        case Measured::DialogFont: return dialogFontControl_;
        case Measured::LargeFont: return largeFontControl_;
        }
        return nullptr;
    }

    HWND dialog_ = nullptr;
    HWND dialogFontControl_ = nullptr;
    HWND largeFontControl_ = nullptr;
    HFONT largeFont_ = nullptr;
};

} // namespace

TEST_F(LayoutUnitsTest, DialogUnitsBecomePixelsByTheWindowsBaseUnits)
{
    ASSERT_EQ(GetClassWord(dialog_, GCW_ATOM), WC_DIALOG_ATOM);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RECT rect = c.dialogUnits;
        EXPECT_TRUE(DialogUnitsToPixels(Window(c.window), &rect));
        EXPECT_EQ((tarnwick::test::Rect{rect.left, rect.top, rect.right, rect.bottom}),
                  (tarnwick::test::Rect{c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom}));
    }
}
