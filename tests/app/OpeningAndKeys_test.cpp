/*
 * Runs the program's dialog under a scripted driver and inspects it from inside: what it shows on
 * opening, what typing leaves alone, how it closes, how its controls follow a resize and what its
 * windows paint. A test first queues steps on driver_, then calls Run() or DoModal(), so the
 * expectations inside the lambdas are checked while the dialog is open. Those lambdas may capture
 * the test's locals by reference because the modal run ends before the test body does.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/base/module.h"
#include "platform/gdi/gdi.h"
#include "platform/user/painting.h"

using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

namespace {

// Looks for one pixel of exactly this colour, so a shade blended at the edge of a letter does not
// count as a match.
bool HasPixel(HWND window, COLORREF color)
{
    // Carries out any pending paint now; otherwise the surface could still hold what was there
    // before it.
    UpdateWindow(window);
    const tarnwick::gdi::Surface* surface = tarnwick::user::WindowSurface(window);
    for (DWORD pixel : surface->Pixels())
        if (tarnwick::gdi::ColorOf(pixel) == color)
            return true;
    return false;
}

} // namespace

TEST_F(TarnwickTest, OpensOnTheCurrentDirectoryWithALimitOfZero)
{
    driver_.Then("look at the opening dialog", [&] {
        EXPECT_EQ(Text(Item(IDC_FOLDER)), tree_.path());
        EXPECT_EQ(Text(Item(IDC_LIMIT)), "0");
        EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path());
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        EXPECT_EQ(std::string(current), tree_.path());
        EXPECT_EQ(GetFocus(), Item(IDC_FOLDER));

        const auto columns = tarnwick::user::GetListColumns(Item(IDC_RESULTS));
        ASSERT_EQ(columns.size(), 3u);
        EXPECT_EQ(columns[0].header, "Name");
        EXPECT_EQ(columns[1].header, "Length");
        EXPECT_EQ(columns[1].format, LVCFMT_RIGHT);
        EXPECT_EQ(columns[2].header, "In Folder");
        EXPECT_GT(columns[2].width, columns[0].width) << "the last column fills the list";

        // Both icon sizes must give the same handle, whose image is 16 pixels wide.
        const auto big = reinterpret_cast<HICON>(SendMessageA(Dialog(), WM_GETICON, ICON_BIG, 0));
        EXPECT_NE(big, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(Dialog(), WM_GETICON, ICON_SMALL, 0)), big);
        SIZE size{};
        ASSERT_TRUE(tarnwick::gdi::GetIconSize(big, size));
        EXPECT_EQ(size.cx, 16);

        EXPECT_TRUE(HasPixel(Item(IDC_INSTRUCTIONS), RGB(0, 0, 128))) << "dark-blue instructions";
        EXPECT_TRUE(HasPixel(Item(IDC_HEADING), GetSysColor(COLOR_WINDOWTEXT)));
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(TarnwickTest, TypingInTheFolderFieldChangesNothingUntilGo)
{
    tree_.AddFolder("other");
    Enter(IDC_FOLDER, tree_.path("other"));
    // No command follows the typing, so the caption and the process's current directory must both
    // still be those of the opening folder.
    driver_.Then("look", [&] {
        EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path());
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        EXPECT_EQ(std::string(current), tree_.path());
    });
    Run();
}

TEST_F(TarnwickTest, EscapeTheCloseBoxAndAltF4EndTheProgram)
{
    struct Case {
        const char* name;
        std::function<void(tarnwick::display::ScriptedDriver&)> close;
    };
    const Case cases[] = {
        {"escape", [](auto& driver) { driver.Key(VK_ESCAPE); }},
        {"close box", [](auto& driver) { driver.Close(); }},
        {"alt+f4", [](auto& driver) { driver.Key(VK_F4, tarnwick::input::kAlt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The closing step is queued before the dialog exists, since DoModal returns only once
        // something has closed it. The cases share driver_, so Finished() also shows that nothing
        // is left over for the next one.
        c.close(driver_);
        CTarnwickDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver_.Finished());
    }
}

TEST_F(TarnwickTest, ResizingStretchesTheFoundFilesBoxAndTheList)
{
    // Converts a control's screen rectangle to the dialog's client coordinates, mapping both
    // corners as two points, so that it can be compared with GetClientRect.
    auto clientRect = [](int id) {
        RECT rect{};
        GetWindowRect(Item(id), &rect);
        MapWindowPoints(nullptr, Dialog(), reinterpret_cast<LPPOINT>(&rect), 2);
        return rect;
    };
    RECT groupBefore{};
    driver_.Then("resize", [&] {
        groupBefore = clientRect(IDC_FOUND_FILES);
        RECT frame{};
        GetWindowRect(Dialog(), &frame);
        SetWindowPos(Dialog(), nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60,
                     SWP_NOZORDER | SWP_NOMOVE);
        RECT client{};
        GetClientRect(Dialog(), &client);
        const RECT group = clientRect(IDC_FOUND_FILES);
        const RECT list = clientRect(IDC_RESULTS);
        // Base units 7 and 13: 8 dialog units are 14 pixels across and 13 down.
        EXPECT_EQ(group.left, groupBefore.left);
        EXPECT_EQ(group.top, groupBefore.top);
        // A margin is 8 × 7 / 4 = 14 pixels across and 8 × 13 / 8 = 13 down. The list lies one
        // more margin inside the box, hence 28 and 26.
        EXPECT_EQ(group.right, client.right - 14);
        EXPECT_EQ(group.bottom, client.bottom - 13);
        EXPECT_EQ(list.right, client.right - 28);
        EXPECT_EQ(list.bottom, client.bottom - 26);

        // A minimised window has no useful client area; a layout that followed it would squeeze
        // the controls.
        ShowWindow(Dialog(), SW_MINIMIZE);
        EXPECT_EQ(clientRect(IDC_FOUND_FILES).right, group.right) << "minimising moves nothing";
        ShowWindow(Dialog(), SW_RESTORE);
        EXPECT_EQ(clientRect(IDC_FOUND_FILES).right, group.right);
    });
    Run();
}

TEST_F(TarnwickTest, TheBannerIsPaintedByItsOwnWindowFromBitmap132)
{
    driver_.Then("compare the banner's pixels with the bitmap's", [] {
        const HWND picture = Item(IDC_BANNER);
        UpdateWindow(picture);
        const tarnwick::gdi::Surface* painted = tarnwick::user::WindowSurface(picture);
        // These sizes bound the loops below, so a mismatch has to end the step before pixels are
        // read.
        ASSERT_EQ(painted->Width(), 101);
        ASSERT_EQ(painted->Height(), 23);

        // LR_LOADMAP3DCOLORS turns certain greys into the system's 3-D colours, so the expected
        // pixels follow the colour scheme.
        const auto bitmap = static_cast<HBITMAP>(LoadImageA(tarnwick::ProgramModule(), MAKEINTRESOURCEA(IDB_BANNER),
                                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Counting gives one failure for a wrong banner instead of up to 101 × 23 = 2323.
        int different = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 101; ++x)
                different += tarnwick::gdi::ColorOf(painted->Pixel(x, y)) != GetPixel(memory, x, y) ? 1 : 0;
        EXPECT_EQ(different, 0);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    });
    Run();
}
