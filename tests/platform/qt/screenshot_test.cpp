/*
 * Saves windows as image files and reads them back to compare pixels and sizes with the model. One
 * test asks the display for a picture directly, one gets it through an environment variable while
 * the display waits for input, and one asks for a destroyed window. Pixel positions come from
 * ModelRect, so a control drawn in the wrong place shows up as a wrong colour.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/list_p.h"
#include "tests/platform/qt/demo_dialog.h"
#include "tests/support/TempTree.h"

#include <QImage>
#include <QLineEdit>
#include <QSet>

#include <cstdlib>

using tarnwick::qt::ListPeer;
using tarnwick::test::kDemoEditId;
using tarnwick::test::kDemoListId;
using tarnwick::test::kDemoRowCount;
using tarnwick::test::QtTest;
using tarnwick::test::TempTree;

namespace {

QColor At(const QImage& image, QPoint point)
{
    return image.pixelColor(point);
}

TEST_F(QtTest, AScreenshotShowsTheDialogWithItsControlsWhereTheModelSays)
{
    const TempTree temp;
    OpenDemo();
    const std::string path = temp.path("dialog.png");
    // Any window of the dialog names it.
    ASSERT_TRUE(display_.SaveWindowImage(Item(kDemoEditId), path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    RECT client{};
    GetClientRect(dialog_, &client);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height.
    EXPECT_EQ(image.size(), QSize(client.right, client.bottom));

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 16) << "not a blank picture";

    const QColor background = WidgetOf(dialog_).palette().color(QPalette::Window);
    const QColor field = WidgetOf(Item(kDemoEditId)).palette().color(QPalette::Base);
    // If the two colours were equal, the edge checks below would pass wherever the edit was drawn.
    ASSERT_NE(background, field);

    // The edit's field fills its rectangle and ends where the model says.
    const QRect edit = ModelRect(Item(kDemoEditId));
    EXPECT_EQ(At(image, QPoint(edit.right() - 4, edit.center().y())), field);
    // QRect's left() and right() are the outermost pixels inside, so 2 beyond either one is the
    // second pixel outside the edit.
    EXPECT_EQ(At(image, QPoint(edit.left() - 2, edit.center().y())), background);
    EXPECT_EQ(At(image, QPoint(edit.right() + 2, edit.center().y())), background);

    // Below its last row, the list is an empty field inside its rectangle.
    const HWND list = Item(kDemoListId);
    const QRect rows = ModelRect(list);
    const tarnwick::user::ListMetrics metrics = tarnwick::user::GetListMetrics(list);
    const QPoint belowRows(rows.left() + 40, rows.top() + 3 + metrics.headerHeight + kDemoRowCount * metrics.rowHeight + 2);
    // Keeps the probe at least 20 pixels above the list's bottom, so that it tests empty field and
    // not the edge.
    ASSERT_LT(belowRows.y(), rows.bottom() - 20);
    EXPECT_EQ(At(image, belowRows), field);
    EXPECT_EQ(At(image, QPoint(rows.left() - 2, belowRows.y())), background);
}

TEST_F(QtTest, TheScreenshotVariableSavesTheActiveWindowWhenTheProgramWaits)
{
    const TempTree temp;
    const std::string path = temp.path("waiting.png");
    setenv("TARNWICK_SCREENSHOT", path.c_str(), 1);
    OpenDemo();
    // Queued before the wait, the key gives WaitForInput something to return for.
    WhenWaiting([this] { SendKey(WidgetOf(dialog_), Qt::Key_F2); });
    display_.WaitForInput();
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("TARNWICK_SCREENSHOT");

    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), WidgetOf(dialog_).size());
}

TEST_F(QtTest, ThereIsNoScreenshotOfAWindowThatIsGone)
{
    const TempTree temp;
    OpenDemo();
    // The handle is kept past DestroyWindow on purpose: the call must return false for it and
    // leave no file behind.
    const HWND gone = dialog_;
    DestroyWindow(gone);
    EXPECT_FALSE(display_.SaveWindowImage(gone, temp.path("gone.png")));
    EXPECT_FALSE(temp.Exists("gone.png"));
}

} // namespace
