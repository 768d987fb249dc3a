/*
 * Runs the real main dialog on the Qt display and checks its smallest size and whether its texts
 * fit their controls. Each test registers the resources, points the settings folder at an empty
 * temporary tree and creates the application before the dialog. The checks are handed to
 * WhenWaiting beforehand and run inside the modal loop, so each must also post the cancel command,
 * or DoModal would not return.
 */
#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "resources/resource.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

using tarnwick::test::QtTest;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TempTree;

TEST_F(QtTest, TheWindowSystemCannotMakeTheDialogSmallerThanItsTemplate)
{
    tarnwick::resources::RegisterProgramResources();
    const TempTree settings;
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", settings.path().c_str());
    CTarnwickApp app;
    QSize least;
    RECT client{};
    WhenWaiting([&] {
        const HWND dialog = GetActiveWindow();
        GetClientRect(dialog, &client);
        display_.Refresh();
        least = WidgetOf(dialog).minimumSize();
        // Posted and not sent, so that this step finishes before the dialog handles the command
        // and closes.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    EXPECT_EQ(least, QSize(client.right, client.bottom)) << "the content area as the template makes it";
}

namespace {

// Each line of every text the dialog's statics, buttons and group boxes show, measured in the
// screen's font, fits the control's width.
void ExpectTextsFit(HWND dialog)
{
    char caption[128] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        const auto style = DWORD(GetWindowLongPtrA(child, GWL_STYLE));
        const bool isStatic = std::string_view(className) == "Static";
        if (!(isStatic || std::string_view(className) == "Button"))
            continue;
        // SS_LEFT is zero and cannot be tested as a bit; the type has to be masked out and
        // compared. Buttons use the same low bits for other things, hence the check for a static
        // first.
        if (isStatic && (style & SS_TYPEMASK) != SS_LEFT)
            continue; // a picture, or text whose place is not at the left
        // The length leaves out the terminator, while the count passed to GetWindowTextA includes
        // it; the extra byte falls on the string's own terminator.
        std::string text(std::size_t(GetWindowTextLengthA(child)), '\0');
        GetWindowTextA(child, text.data(), int(text.size()) + 1);
        // The ampersand marks the access key and is not drawn as a character: "&GO!" is measured
        // as "GO!".
        std::erase(text, '&');
        const auto font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
        RECT rect{};
        GetClientRect(child, &rect);
        std::size_t start = 0;
        while (start < text.size()) {
            // Without a further line break find gives npos, which min turns into the end of the
            // text. "ab\ncd" is measured as "ab", then "cd".
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line = std::string_view(text).substr(start, end - start);
            EXPECT_LE(tarnwick::gdi::MeasureText(font, line).cx, rect.right) << "'" << line << "' in " << caption;
            start = end + 1;
        }
    }
}

} // namespace

TEST_F(QtTest, EveryTextOfTheMainDialogAndTheChooserFitsItsControl)
{
    tarnwick::resources::RegisterProgramResources();
    const TempTree settings;
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", settings.path().c_str());
    CTarnwickApp app;
    bool chooserSeen = false;
    WhenWaiting([&] {
        const HWND main = GetActiveWindow();
        ExpectTextsFit(main);
        // The chooser's loop runs inside the command, and waits there for the next step.
        WhenWaiting([&chooserSeen, main] {
            const HWND chooser = GetActiveWindow();
            // If the button opened nothing, this step would find the main dialog active and
            // measure it a second time; the flag makes that fail.
            chooserSeen = chooser != main;
            ExpectTextsFit(chooser);
            PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
        });
        // Sending returns only when the chooser has closed, so the step for the chooser must be
        // registered before it and the main dialog is cancelled after it.
        SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_CLICKED), LPARAM(GetDlgItem(main, IDC_BROWSE)));
        PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(chooserSeen);
}
