#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "resources/resource.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <QWidget>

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
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(least, QSize(client.right, client.bottom)) << "the content area as the template makes it";
}
