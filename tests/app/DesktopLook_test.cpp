/*
 * Sets a light and a dark Qt palette in turn, opens the real dialog under each, and measures from
 * rendered pictures whether coloured text contrasts enough with its background. A chain of steps,
 * queued before the modal dialog starts, drives it: a step waits until its condition holds, acts,
 * then queues its successor. The steps share the main window's handle, which the first one
 * records. A further test checks that a palette change alone reaches the system colours. The
 * fixture puts the palette and system colours back afterwards, since both outlive a single test.
 */
#include "app/ReadableColor.h"
#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "platform/gdi/syscolors.h"
#include "platform/qt/desktop_colors_p.h"
#include "platform/user/listview.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "resources/resource.h"
#include "tests/app/ScreenInk.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QPalette>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

using tarnwick::test::InkIn;
using tarnwick::test::QtTest;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::ScreenInk;
using tarnwick::test::TempTree;

namespace {

// A dark palette of the kind desktops offer, its link colour too dark to read on its window.
QPalette DarkPalette()
{
    QPalette dark;
    const auto set = [&dark](QPalette::ColorRole role, QColor color) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            dark.setColor(group, role, color);
    };
    set(QPalette::Window, QColor(53, 53, 53));
    set(QPalette::WindowText, Qt::white);
    set(QPalette::Base, QColor(42, 42, 42));
    set(QPalette::AlternateBase, QColor(66, 66, 66));
    set(QPalette::Text, Qt::white);
    set(QPalette::Button, QColor(53, 53, 53));
    set(QPalette::ButtonText, Qt::white);
    set(QPalette::Light, QColor(90, 90, 90));
    set(QPalette::Midlight, QColor(75, 75, 75));
    set(QPalette::Mid, QColor(40, 40, 40));
    set(QPalette::Dark, QColor(35, 35, 35));
    set(QPalette::Shadow, QColor(20, 20, 20));
    set(QPalette::Highlight, QColor(42, 130, 218));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, QColor(42, 130, 218));
    set(QPalette::ToolTipBase, QColor(53, 53, 53));
    set(QPalette::ToolTipText, Qt::white);
    // These two must follow the calls to `set`, which also write the Disabled group and would turn
    // the grey back to white.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return dark;
}

// Alpha is dropped, and red ends up in the low byte: QColor(42, 130, 218) becomes 0x00DA822A.
COLORREF ColorOf(const QColor& color)
{
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

std::string Rgb(COLORREF color)
{
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%d, %d, %d)", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// Gives the window's rectangle in `top`'s client coordinates, which the callers use as pixel
// positions in the picture of `top`. A RECT's right and bottom lie just outside it, while a QRect
// built from two points includes both, hence the 1 taken off: left 10 and right 110 give columns
// 10 to 109.
QRect RegionOf(HWND window, HWND top)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, top, reinterpret_cast<LPPOINT>(&rect), 2);
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

class DesktopLookTest : public QtTest {
protected:
    DesktopLookTest() { original_ = QApplication::palette(); }
    ~DesktopLookTest() override
    {
        // Setting a palette can itself change the system colours, so the defaults are restored
        // after it, not before.
        QApplication::setPalette(original_);
        tarnwick::gdi::RestoreDefaultSysColors();
    }

    // What the person does next once the screen is ready for it.
    struct Step {
        // May be asked many times before it holds, so it should only look and change nothing.
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Runs the steps in order, each once the model waits and its `ready` holds, looking again
    // each time the model waits.
    void RunSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next = 0)
    {
        if (next >= steps->size())
            return;
        // The lambda holds its own copy of the shared pointer, so the list of steps lives as long
        // as a step is still queued. Whatever the steps themselves capture by reference must be
        // kept alive by the caller.
        WhenWaiting([this, steps, next] {
            if (!(*steps)[next].ready()) {
                RunSteps(steps, next);
                return;
            }
            (*steps)[next].act();
            // Queued only once the act has returned, so an act that blocked in a modal loop would
            // stall the chain.
            RunSteps(steps, next + 1);
        });
    }

    QPalette original_;
};

} // namespace

TEST_F(DesktopLookTest, EveryTextTheProgramColoursReadsOnTheDesktopsPalette)
{
    struct Case {
        const char* name;
        QPalette palette;
        // Exact colours are checked on the light palette only; on the dark one the program may
        // adjust them to stay readable.
        bool dark;
    };
    const Case cases[] = {
        {"the light palette", QApplication::style()->standardPalette(), false},
        {"a dark palette", DarkPalette(), true},
    };
    tarnwick::resources::RegisterProgramResources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(c.palette);
        // As the program does when it starts.
        tarnwick::qt::AdoptDesktopColors();

        const TempTree tree;
        tree.AddFile("a name well over the limit.txt");
        ASSERT_EQ(chdir(tree.path().c_str()), 0);
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", tree.path().c_str());
        CTarnwickApp app;
        const COLORREF face = ColorOf(c.palette.color(QPalette::Window));
        const auto dialog = [] { return GetActiveWindow(); };
        // Looks in whichever window is active at the time of the call, so it finds the main
        // dialog's controls only while no box or menu has taken over.
        const auto item = [](int id) { return GetDlgItem(GetActiveWindow(), id); };
        HWND main = nullptr;

        // The text is shown in the colour the program chose, or Qt's, and that colour reads on
        // the background the screen shows around it. Thin stems never reach the full colour, so
        // the screen's ink is only near it.
        const auto expectReadable = [&](const char* what, const ScreenInk& seen, COLORREF chosen) {
            const double contrast = ContrastRatio(chosen, seen.background);
            EXPECT_GE(contrast, g_dMinTextContrast) << what << ": chosen " << std::hex << chosen << ", " << seen;
            // The strokes as drawn, smoothed edges and all, read too.
            EXPECT_GE(seen.contrast, g_dMinTextContrast) << what << ": chosen " << std::hex << chosen << ", " << seen;
            // Allows 16 levels per channel: a drawn 190 passes for a chosen 204, a drawn 187 does
            // not.
            const auto near = [](BYTE a, BYTE b) { return std::abs(int(a) - int(b)) <= 16; };
            EXPECT_TRUE(near(GetRValue(seen.ink), GetRValue(chosen)) && near(GetGValue(seen.ink), GetGValue(chosen)) &&
                        near(GetBValue(seen.ink), GetBValue(chosen)))
                << what << ": chosen " << std::hex << chosen << ", " << seen;
            std::printf("%s, %s: %s on %s, %.2f:1 (on the screen: %s, %.2f:1)\n", c.name, what, Rgb(chosen).c_str(),
                        Rgb(seen.background).c_str(), contrast, Rgb(seen.ink).c_str(), seen.contrast);
        };

        const auto always = [] { return true; };
        // The steps capture this iteration's locals by reference, which holds because DoModal
        // returns before they go out of scope.
        auto steps = std::make_shared<std::vector<Step>>();
        // A limit of 0 is refused in a message box, which follows the palette too.
        steps->push_back({always, [&] {
            main = dialog();
            SetDlgItemTextA(main, IDC_LIMIT, "0");
            // Posted, not sent: the command opens a modal box, and a sent message would not return
            // until that box closed, so the step that answers it would never be queued.
            PostMessageA(main, WM_COMMAND, IDC_GO, 0);
        }});
        steps->push_back({[&] {
            tarnwick::user::MessageBoxInfo info;
            return tarnwick::user::GetMessageBoxInfo(dialog(), info);
        }, [&] {
            const HWND box = dialog();
            const QImage picture = display_.State().RenderWindow(box);
            HWND text = nullptr;
            // The message is told from the button captions by its length, over 20 characters.
            for (HWND child = GetTopWindow(box); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
                if (GetWindowTextLengthA(child) > 20)
                    text = child;
            ASSERT_NE(text, nullptr);
            expectReadable("the message box's text", InkIn(picture, RegionOf(text, box)),
                           ColorOf(c.palette.color(QPalette::WindowText)));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }});
        steps->push_back({[&] { return dialog() == main; }, [&] {
            SetDlgItemTextA(main, IDC_LIMIT, "8");
            PostMessageA(main, WM_COMMAND, IDC_GO, 0);
        }});
        // The one file's name has 30 characters, so a limit of 8 lists exactly one row, and its
        // arrival shows that the search has delivered.
        steps->push_back({[&] { return SendMessageA(item(IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0) == 1; }, [&] {
            const QImage picture = display_.State().RenderWindow(main);
            // The chosen colour is asked of the control's own C++ object, so the pixels are
            // compared with something not derived from them. The result is null if no permanent
            // object of this class is attached to the handle.
            const auto* instructions = dynamic_cast<COXStatic*>(CWnd::FromHandlePermanent(item(IDC_INSTRUCTIONS)));
            ASSERT_NE(instructions, nullptr);
            expectReadable("the instructions", InkIn(picture, RegionOf(item(IDC_INSTRUCTIONS), main)),
                           instructions->GetTextColor());
            EXPECT_EQ(InkIn(picture, RegionOf(item(IDC_INSTRUCTIONS), main)).background, face);
            if (!c.dark) {
                EXPECT_EQ(instructions->GetTextColor(), RGB(0, 0, 128)) << "the instructions' own dark blue";
            }

            const HWND list = item(IDC_RESULTS);
            // The message reads its input from the rectangle it fills: `left` holds the part
            // wanted and `top` the column, here 1, the Length. The row, 0, goes in wParam.
            RECT cell{LVIR_BOUNDS, 1, 0, 0};
            ASSERT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell)));
            MapWindowPoints(list, main, reinterpret_cast<LPPOINT>(&cell), 2);
            // Leaves out one pixel along each edge, so that lines or neighbouring cells there do
            // not count as ink: a cell from 100 to 180 is measured over columns 101 to 178.
            const ScreenInk length = InkIn(picture, QRect(QPoint(cell.left + 1, cell.top + 1), QPoint(cell.right - 2, cell.bottom - 2)));
            const COLORREF red = tarnwick::user::GetListCellTextColor(list, 0, 1);
            expectReadable("the Length over the limit", length, red);
            if (!c.dark) {
                EXPECT_EQ(red, RGB(204, 0, 0)) << "the Length's own red";
            } else {
                // A lightened red such as RGB(255, 120, 120) passes, while a greyish RGB(200, 150,
                // 150) does not.
                EXPECT_GT(GetRValue(red), GetGValue(red) + 60) << "still red";
            }

            // The row's menu, by the keyboard.
            SetFocus(list);
            LVITEMA state{};
            state.stateMask = LVIS_FOCUSED;
            state.state = LVIS_FOCUSED;
            SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
            // A position of -1 is how Windows marks a context menu asked for by keyboard. It is
            // posted so that this act returns before the menu starts its own loop.
            PostMessageA(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
        }});
        steps->push_back({[] { return tarnwick::user::GetOpenMenuWindow() != nullptr; }, [&] {
            const HWND menu = tarnwick::user::GetOpenMenuWindow();
            const QImage picture = display_.State().RenderWindow(menu);
            RECT client{};
            GetClientRect(menu, &client);
            // This QRect form takes a width and height, so 4 comes off each to leave 2 pixels on
            // both sides.
            const ScreenInk seen = InkIn(picture, QRect(2, 2, client.right - 4, client.bottom - 4));
            EXPECT_EQ(seen.background, face) << "the menu follows the palette";
            expectReadable("the menu", seen, GetSysColor(COLOR_MENUTEXT));
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        }});
        // Waits for the menu to be gone before cancelling, so the command reaches the dialog and
        // not a menu still open.
        steps->push_back({[] { return tarnwick::user::GetOpenMenuWindow() == nullptr; },
                          [&] { PostMessageA(main, WM_COMMAND, IDCANCEL, 0); }});
        // Must come before DoModal, which does not return until the last step has cancelled the
        // dialog.
        RunSteps(steps);
        CTarnwickDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

// Nothing here calls AdoptDesktopColors after the palette is set, so the change itself has to
// carry the colours over. The link colour is expected exactly as the palette gives it, hard to
// read or not; making it readable is not the system colours' part.
TEST_F(DesktopLookTest, ThePaletteChangedWhileTheProgramRunsBecomesTheSystemColours)
{
    const QPalette dark = DarkPalette();
    QApplication::setPalette(dark);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ColorOf(dark.color(QPalette::Window)));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), ColorOf(dark.color(QPalette::Base)));
    EXPECT_EQ(GetSysColor(COLOR_MENU), ColorOf(dark.color(QPalette::Window)));
    EXPECT_EQ(GetSysColor(COLOR_MENUTEXT), ColorOf(dark.color(QPalette::WindowText)));
    EXPECT_EQ(GetSysColor(COLOR_HOTLIGHT), ColorOf(dark.color(QPalette::Link)));
}
