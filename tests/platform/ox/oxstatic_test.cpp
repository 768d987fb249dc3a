/*
 * Checks a COXStatic attached to a live label window: the font it copies and alters, the colours
 * it paints with and when it asks for a repaint. The fixture makes the label and its font, and
 * each test attaches a COXStatic with SubclassWindow before changing it. Results are read from
 * outside the object, through the count of live GDI objects, the label's pixels and its update
 * region. Each test destroys the label while its COXStatic is still in scope.
 */
#include "platform/ox/oxstatic.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/user/controls.h"
#include "platform/user/painting.h"
#include "tests/support/WindowTest.h"

#include <cstring>
#include <set>

namespace {

class OXStaticTest : public tarnwick::test::WindowTest {
protected:
    OXStaticTest()
    {
        const LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("MS Shell Dlg", 8);
        dialogFont_ = CreateFontIndirectA(&logFont);
        parent_ = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr, nullptr,
                                  nullptr);
        label_ = CreateWindowExA(0, "Static", "T a r n w i c k", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 10, 10,
                                 200, 30, parent_, reinterpret_cast<HMENU>(1011), nullptr, nullptr);
        SendMessageA(label_, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_), FALSE);
    }
    ~OXStaticTest() override
    {
        // One test turns the button face pink, and system colours outlast a window. The font goes
        // last because WM_SETFONT lent it to the label without giving it away.
        tarnwick::gdi::RestoreDefaultSysColors();
        tarnwick::user::ResetWindowSystem();
        DeleteObject(dialogFont_);
    }

    // The colours of the label's painted pixels.
    std::set<COLORREF> PaintedColors()
    {
        // Forces the pending paint now, so that the surface is not read before the label has drawn
        // on it.
        UpdateWindow(label_);
        std::set<COLORREF> colors;
        const tarnwick::gdi::Surface* surface = tarnwick::user::WindowSurface(label_);
        for (DWORD pixel : surface->Pixels())
            colors.insert(tarnwick::gdi::ColorOf(pixel));
        return colors;
    }

    HFONT dialogFont_ = nullptr;
    HWND parent_ = nullptr;
    HWND label_ = nullptr;
};

} // namespace

TEST_F(OXStaticTest, CopiesTheControlsFontAndMakesItBold)
{
    // The fixture's font is already counted here, so before + 1 below means the bold font replaced
    // the heading's first copy.
    const int before = tarnwick::gdi::LiveObjectCount();
    {
        COXStatic heading;
        LOGFONT logFont{};
        EXPECT_EQ(heading.QueryLogFont(&logFont), 0) << "no font before it is attached";
        ASSERT_TRUE(heading.SubclassWindow(label_));
        EXPECT_NE(heading.GetFontHandle(), dialogFont_) << "a font of its own";

        ASSERT_NE(heading.QueryLogFont(&logFont), 0);
        LOGFONT dialog{};
        GetObjectA(dialogFont_, sizeof dialog, &dialog);
        EXPECT_EQ(std::memcmp(&logFont, &dialog, sizeof dialog), 0);

        logFont.lfWeight = FW_BOLD;
        ASSERT_TRUE(heading.ApplyLogFont(&logFont, TRUE));
        LOGFONT bold{};
        heading.QueryLogFont(&bold);
        dialog.lfWeight = FW_BOLD;
        EXPECT_EQ(std::memcmp(&bold, &dialog, sizeof dialog), 0) << "every other field stays as read";
        EXPECT_EQ(tarnwick::gdi::LiveObjectCount(), before + 1);
        DestroyWindow(label_);
    }
    EXPECT_EQ(tarnwick::gdi::LiveObjectCount(), before) << "its font goes with the object";
}

TEST_F(OXStaticTest, PaintsItsTextColourOnTheBackgroundItReadWhenMade)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    COXStatic instructions;
    const INT element = COLOR_BTNFACE;
    const COLORREF pink = RGB(255, 0, 255);
    // The colour changes after the COXStatic is made but before it is attached, which tells a
    // background read at construction from one read later.
    SetSysColors(1, &element, &pink);
    ASSERT_TRUE(instructions.SubclassWindow(label_));
    instructions.ApplyTextColor(RGB(0, 0, 128), TRUE);
    EXPECT_EQ(instructions.GetBkColor(), face);
    EXPECT_EQ(PaintedColors(), (std::set<COLORREF>{face, RGB(0, 0, 128)}));
    DestroyWindow(label_);
}

TEST_F(OXStaticTest, RedrawIsAskedOnlyWhenWanted)
{
    COXStatic heading;
    ASSERT_TRUE(heading.SubclassWindow(label_));
    // Validates what creation left unpainted; without this the first check would find an old
    // update region.
    UpdateWindow(label_);
    heading.ApplyTextColor(RGB(1, 2, 3), FALSE);
    EXPECT_FALSE(GetUpdateRect(label_, nullptr, FALSE));
    heading.ApplyTextColor(RGB(1, 2, 3), TRUE);
    EXPECT_TRUE(GetUpdateRect(label_, nullptr, FALSE));
    DestroyWindow(label_);
}
