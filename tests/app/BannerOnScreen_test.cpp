/*
 * Runs the real main dialog on the test display and checks that the banner's area matches, pixel
 * for pixel, the bitmap BannerPixels draws. The callback is handed to WhenWaiting before DoModal,
 * which blocks until that callback posts IDCANCEL. The saved picture and the banner's rectangle
 * are compared after the dialog has closed.
 */
#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "platform/base/module.h"
#include "platform/gdi/surface.h"
#include "resources/resource.h"
#include "tests/app/BannerPixels.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <QImage>

using tarnwick::test::BannerPixels;
using tarnwick::test::QtTest;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TempTree;

TEST_F(QtTest, TheBannerShowsInTheMainDialogsCorner)
{
    tarnwick::resources::RegisterProgramResources();
    const TempTree temp;
    // The dialog keeps its place between runs: here, not in the user's own settings.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", temp.path().c_str());
    CTarnwickApp app;
    const std::string path = temp.path("main.png");
    RECT banner{};
    WhenWaiting([&] {
        const HWND dialog = GetActiveWindow();
        const HWND picture = GetDlgItem(dialog, IDC_BANNER);
        GetWindowRect(picture, &banner);
        // The rectangle goes from screen to dialog coordinates, since it later indexes the
        // dialog's saved picture.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&banner), 2);
        display_.Refresh();
        EXPECT_TRUE(display_.SaveWindowImage(dialog, path));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(banner.right - banner.left, 101);
    EXPECT_EQ(banner.bottom - banner.top, 23);
    const tarnwick::gdi::Surface expected = BannerPixels();
    int different = 0;
    // The mask drops the alpha byte that QImage::pixel puts above the colour.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 101; ++x)
            different += (image.pixel(banner.left + x, banner.top + y) & 0xFFFFFF) != expected.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
}
