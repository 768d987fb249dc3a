/*
 * Checks that a model dialog and the Qt window standing for it agree on title, frame, buttons,
 * icon, place, size and state. Most tests open a dialog, act on one side, let the events run and
 * then read the other side. Messages that reach the dialog are recorded by the fixture, and the
 * tests clear that record before acting so that its last entry belongs to the action. The final
 * test follows the lifetime of the Qt widgets after the model window is destroyed.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/gdi/icon.h"
#include "platform/qt/top_level_p.h"
#include "platform/user/controls.h"
#include "tests/platform/qt/demo_dialog.h"

#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

using tarnwick::test::QtTest;
using tarnwick::test::SolidIcon;

namespace {

// Builds a one-button dialog whose frame varies with the given style bits. Caption, system menu
// and centring are part of it whatever the caller passes.
DialogTemplate Framed(DWORD style)
{
    DialogTemplate dialog;
    dialog.style = style | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT | DS_CENTER;
    dialog.cx = 160;
    dialog.cy = 90;
    // The ampersand checks that the title is passed on literally and not treated as a mnemonic
    // marker.
    dialog.caption = "Lengths & names";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    dialog.items = {{IDOK, "Button", "OK", 55, 70, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0}};
    return dialog;
}

// The style bits to add to the frame, and what the Qt window should allow as a result.
struct FrameCase {
    const char* name;
    DWORD style;
    bool resizable;
    bool minimiseBox;
    bool maximiseBox;
};

// Names the case in test listings.
void PrintTo(const FrameCase& each, std::ostream* out)
{
    *out << each.name;
}

class FrameStyles : public QtTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameStyles, ADialogIsAWindowWithTheModelsTitleFramePlaceAndClientArea)
{
    const FrameCase& each = GetParam();
    Open(Framed(each.style));
    QWidget& window = WidgetOf(dialog_);
    ASSERT_TRUE(window.isWindow());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Lengths & names");
    EXPECT_EQ(window.geometry(), ModelRect(dialog_)) << "the content area is the model's client area";

    // The model centres the dialog on the work area the driver reports.
    const QRect work = window.screen()->availableGeometry();
    // GetWindowRect gives the outer frame, which is what gets centred. The tolerance of one pixel
    // covers rounding: for a work area from 0 to 800 the model's middle is 400, but QRect::center
    // gives 399 because its right edge is the last pixel inside.
    RECT frame{};
    GetWindowRect(dialog_, &frame);
    EXPECT_NEAR((frame.left + frame.right) / 2, work.center().x(), 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, work.center().y(), 1);

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), each.minimiseBox);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), each.maximiseBox);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // A Qt window is fixed in size when its minimum and maximum sizes are equal, so a difference
    // between them means it can be resized.
    EXPECT_EQ(window.minimumSize() != window.maximumSize(), each.resizable);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameStyles,
    ::testing::Values(FrameCase{"Fixed", 0, false, false, false},
                      FrameCase{"ResizableWithMinimiseBox", WS_THICKFRAME | WS_MINIMIZEBOX, true, true, false},
                      FrameCase{"WithBothBoxes", WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtTest, TheBigAndSmallIconsBecomeTheWindowsIcon)
{
    Open(Framed(0));
    // The colours are written as 0x00RRGGBB, not in COLORREF order: this one must come out as
    // qRgb(255, 0, 0) below.
    const HICON big = SolidIcon(32, 0x00FF0000);
    const HICON small = SolidIcon(16, 0x000000FF);
    SendMessageA(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

    const QIcon icon = WidgetOf(dialog_).windowIcon();
    // Both sizes must be present in the one QIcon, so setting the small icon may not replace the
    // big one.
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(5, 5), qRgb(0, 0, 255));

    // WM_SETICON does not hand over ownership. The window lets go of both icons first, and then
    // the test destroys them.
    SendMessageA(dialog_, WM_SETICON, ICON_BIG, 0);
    SendMessageA(dialog_, WM_SETICON, ICON_SMALL, 0);
    DestroyIcon(big);
    DestroyIcon(small);
}

TEST_F(QtTest, ResizingTheWindowResizesTheModelsClientArea)
{
    Open(tarnwick::test::DemoDialogTemplate());
    QWidget& window = WidgetOf(dialog_);
    // Derived from the current size, so the request is a real change whatever the font made of the
    // dialog units.
    const QSize wanted = window.size() + QSize(60, 40);
    Received().clear();

    window.resize(wanted);
    QCoreApplication::processEvents();

    RECT client{};
    GetClientRect(dialog_, &client);
    EXPECT_EQ(QSize(client.right, client.bottom), wanted);
    ASSERT_FALSE(Received().empty());
    // The size message has to be the last one recorded. Its lParam carries the client width in the
    // low word and the height in the high word.
    const Seen& size = Received().back();
    EXPECT_EQ(size.message, WM_SIZE);
    EXPECT_EQ(size.wParam, SIZE_RESTORED);
    EXPECT_EQ(size.lParam, MAKELPARAM(WORD(wanted.width()), WORD(wanted.height())));
    EXPECT_EQ(window.geometry(), ModelRect(dialog_));
}

TEST_F(QtTest, MinimisingMakesTheModelsWindowIconicAndRestoringGivesItsSizeBack)
{
    Open(tarnwick::test::DemoDialogTemplate());
    QWidget& window = WidgetOf(dialog_);
    // Taken before minimising, because this is the size the restored window has to report.
    const QSize size = window.size();
    Received().clear();

    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsIconic(dialog_));
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Received().back().lParam, 0) << "a minimised window's client area is 0 by 0";

    // Cleared again so that the minimising messages cannot stand in for the restoring ones.
    Received().clear();
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsIconic(dialog_));
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().wParam, SIZE_RESTORED);
    EXPECT_EQ(Received().back().lParam, MAKELPARAM(WORD(size.width()), WORD(size.height())));
    EXPECT_EQ(window.geometry(), ModelRect(dialog_));
}

TEST_F(QtTest, MaximisingMakesTheModelsWindowZoomedAtTheWindowsSize)
{
    DialogTemplate dialog = tarnwick::test::DemoDialogTemplate();
    // The demo template has no maximise box, so the style is added to this copy before the dialog
    // is opened.
    dialog.style |= WS_MAXIMIZEBOX;
    Open(dialog);
    QWidget& window = WidgetOf(dialog_);
    window.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsZoomed(dialog_));
    RECT client{};
    GetClientRect(dialog_, &client);
    EXPECT_EQ(QSize(client.right, client.bottom), window.size());

    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsZoomed(dialog_));
    EXPECT_EQ(window.geometry(), ModelRect(dialog_));
}

// Pairs a name with one way for a person to close the window; the function is handed the dialog's
// Qt widget.
struct CloseCase {
    const char* name;
    std::function<void(QWidget&)> close;
};

// Names the case in test listings.
void PrintTo(const CloseCase& each, std::ostream* out)
{
    *out << each.name;
}

class ClosingTest : public QtTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTest, ClosingSendsTheCancelCommandAndLeavesTheWindowToTheModel)
{
    Open(tarnwick::test::DemoDialogTemplate());
    Received().clear();
    // The widget's own closing must not take effect by itself. The request has to arrive as a
    // command, and the dialog's procedure decides what happens.
    GetParam().close(WidgetOf(dialog_));
    Pump();

    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().message, WM_COMMAND);
    EXPECT_EQ(LOWORD(Received().back().wParam), IDCANCEL);
    // This dialog's procedure keeps the dialog open, so the window stays.
    EXPECT_TRUE(WidgetOf(dialog_).isVisible());
}

// One case closes the widget directly and the other goes through the keyboard path; both have to
// end in the same command.
INSTANTIATE_TEST_SUITE_P(Closing, ClosingTest,
    ::testing::Values(CloseCase{"CloseBox", [](QWidget& window) { window.close(); }},
                      CloseCase{"AltF4", [](QWidget& window) { QtTest::SendKey(window, Qt::Key_F4, Qt::AltModifier); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtTest, ADestroyedWindowTakesItsPeersAlong)
{
    Open(tarnwick::test::DemoDialogTemplate());
    const HWND edit = Item(tarnwick::test::kDemoEditId);
    // A QPointer turns null when its object is deleted, which lets the test observe the deletion
    // without touching a dangling pointer.
    QPointer<QWidget> window = &WidgetOf(dialog_);
    QPointer<QWidget> control = &WidgetOf(edit);
    // Destroying the model window works in two stages. The peers are gone from the state and the
    // window is hidden at once, but the widgets still exist, so isVisible can be called on one of
    // them here.
    DestroyWindow(dialog_);
    EXPECT_EQ(display_.State().PeerOf(dialog_), nullptr);
    EXPECT_EQ(display_.State().PeerOf(edit), nullptr);
    EXPECT_FALSE(window->isVisible());
    // Deferred deletions are delivered explicitly, as the test does not return to an event loop
    // that would carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(control.isNull());
}

} // namespace
