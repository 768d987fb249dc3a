/*
 * Opens real message boxes over the demo dialog and inspects them while they are up. MessageBoxA()
 * does not return until its box is closed, so each test first hands WhenWaiting() a callback,
 * which looks at the active box and then presses RETURN to close it. The result, the owner's state
 * or the clipboard is checked after the call returns.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/controls_p.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

using tarnwick::qt::StaticPeer;
using tarnwick::test::QtTest;

namespace {

TEST_F(QtTest, AMessageBoxShowsItsTextAndIconAboveItsOwnerWhichTakesNoInput)
{
    OpenDemo();
    QWidget& owner = WidgetOf(dialog_);
    // Set inside the callback and checked at the end, so the test cannot pass without the box
    // having been looked at.
    bool looked = false;
    WhenWaiting([&] {
        const HWND box = GetActiveWindow();
        tarnwick::user::MessageBoxInfo info;
        // With no box there is nothing for RETURN to close, so the quit message is there to end
        // the waiting, and the failure is reported instead of a hang.
        if (!tarnwick::user::GetMessageBoxInfo(box, info)) {
            ADD_FAILURE() << "no message box is active";
            PostQuitMessage(1);
            return;
        }
        QWidget& window = WidgetOf(box);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), "Rename");
        EXPECT_EQ(window.geometry(), ModelRect(box));
        EXPECT_EQ(window.parentWidget(), &owner) << "the owner's window system keeps it above the owner";
        // Window modality blocks the owner's window and those above it, not every window of the
        // application.
        EXPECT_EQ(window.windowModality(), Qt::WindowModal);

        const HWND text = GetDlgItem(box, tarnwick::user::kMessageBoxTextId);
        EXPECT_EQ(PeerAs<StaticPeer>(text).View().GetLook().text, "The name is taken.");
        EXPECT_TRUE(WidgetOf(text).isVisible());
        EXPECT_EQ(WidgetOf(text).geometry(), ModelRect(text));
        const HWND icon = GetDlgItem(box, tarnwick::user::kMessageBoxIconId);
        EXPECT_FALSE(PeerAs<StaticPeer>(icon).View().GetLook().picture.isNull());

        // A key the window system still delivers to the owner goes where the model's focus is.
        SendKey(owner, Qt::Key_Space, Qt::NoModifier, " ");
        // The keys go to a control inside the box rather than to the box itself, so it is the root
        // window of each message's target that is compared.
        const std::vector<MSG> keys = TakeInput();
        ASSERT_FALSE(keys.empty());
        for (const MSG& key : keys)
            EXPECT_EQ(GetAncestor(key.hwnd, GA_ROOT), box) << "the disabled owner takes no keys";
        looked = true;
        SendKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
    });

    EXPECT_EQ(MessageBoxA(dialog_, "The name is taken.", "Rename", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_TRUE(looked);
    // Closing the box has to undo what opening it did to the owner, which must be enabled and
    // active again.
    EXPECT_TRUE(IsWindowEnabled(dialog_));
    EXPECT_EQ(GetActiveWindow(), dialog_);
}

} // namespace

namespace {

struct ShownText {
    // Used as the ending of the test's name, so letters and digits only.
    const char* name;
    std::string text;
};

void PrintTo(const ShownText& each, std::ostream* out)
{
    *out << each.name;
}

class MessageBoxOnScreen : public QtTest, public ::testing::WithParamInterface<ShownText> {};

// Gives "/folder0/folder1" and so on up to "/folder59", 530 characters without a single space at
// which a line could be broken.
std::string DeepPath()
{
    std::string path;
    for (int folder = 0; folder < 60; ++folder)
        path += "/folder" + std::to_string(folder);
    return path;
}

const std::string kMinutes = "The minutes of the annual general meeting held in the spring";

// What the box's static shows, laid out by Qt in the static's own rectangle, is all inside it:
// the model measured the text through the driver, and Qt's advances are not whole pixels.
TEST_P(MessageBoxOnScreen, TheStaticShowsEveryLineOfItsTextWhole)
{
    OpenDemo();
    const std::string& text = GetParam().text;
    bool looked = false;
    WhenWaiting([&] {
        const HWND box = GetActiveWindow();
        const HWND shown = GetDlgItem(box, tarnwick::user::kMessageBoxTextId);
        const StaticPeer& peer = PeerAs<StaticPeer>(shown);
        const QWidget& widget = WidgetOf(shown);
        // Qt lays the text out in the static's real width but in a height of 100000, so the result
        // is the height the text needs, not one already cut to the widget.
        const QRect laidOut = QFontMetrics(widget.font()).boundingRect(
            QRect(0, 0, widget.width(), 100000), peer.View().GetLook().flags, peer.View().Shown());
        EXPECT_LE(laidOut.height(), widget.height()) << "a line is cut at the bottom";
        EXPECT_LE(laidOut.width(), widget.width());
        const tarnwick::qt::StaticView::Look& look = peer.View().GetLook();
        // Two line breaks mean three lines, hence the one added. This uses the model's line
        // height, where the check above used Qt's own layout.
        EXPECT_LE((peer.View().Shown().count(QLatin1Char('\n')) + 1) * look.lineHeight, widget.height())
            << "the lines, each where the model placed it, are cut at the bottom";
        // Wrapping may turn a space into a line break, so both are removed from both sides: "a b"
        // shown as "a\nb" compares as "ab" with "ab". Any other character lost or doubled still
        // shows. The copy is needed because remove() changes the string in place.
        EXPECT_EQ(QString(peer.View().Shown()).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                  QString::fromStdString(text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')))
            << "the lines hold the whole text";
        const QRect work = WidgetOf(box).screen()->availableGeometry();
        EXPECT_LE(WidgetOf(box).frameGeometry().width(), work.width()) << "the box is wider than the screen";
        looked = true;
        SendKey(WidgetOf(box), Qt::Key_Return, Qt::NoModifier, "\r");
    });
    // RETURN presses the default button, which is OK even with Cancel beside it.
    EXPECT_EQ(MessageBoxA(dialog_, text.c_str(), "Tarnwick", MB_OKCANCEL | MB_ICONQUESTION), IDOK);
    EXPECT_TRUE(looked);
}

// The texts range from one that fits on a line to ones that must be broken, among them a run of
// 255 equal letters and a deep path, neither of which offers a space to break at.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxOnScreen,
    ::testing::Values(ShownText{"OneLine", "The name is taken."},
                      ShownText{"UndoOfAName", "Rename \"" + kMinutes + ".txt\" back to \"" + kMinutes + ".txt\"?"},
                      ShownText{"UndoOfAnotherName",
                                "Rename \"" + kMinutes + ".txt\" back to \"The minutes of the annual general meeting of "
                                "the society held in spring.txt\"?"},
                      ShownText{"LinesBrokenAtTheScreen", "Unable to rename file\n\n" + kMinutes + ", " + kMinutes + ", "
                                                              + kMinutes + ", " + kMinutes + "."},
                      ShownText{"UndoOfA255ByteName", "Rename \"" + std::string(255, 'n') + "\" back to \"" + std::string(250, 'o')
                                                          + ".txt\"?"},
                      ShownText{"ADeepPath", "Unable to open the folder\n\n" + DeepPath()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Ctrl+C on the box's button, as the window system delivers it, puts the box on the desktop's
// clipboard.
TEST_F(QtTest, CtrlCInAMessageBoxCopiesItToTheDesktopsClipboard)
{
    OpenDemo();
    // A known text goes in first, so a copy that did nothing would leave "before" and fail the
    // comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    WhenWaiting([&] {
        QWidget& window = WidgetOf(GetActiveWindow());
        // With Ctrl held, the key's text is the control character 3, since C is the third letter,
        // and not the letter itself.
        SendKey(window, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        SendKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
    });
    EXPECT_EQ(MessageBoxA(dialog_, "The name is taken.", "Rename", MB_OK | MB_ICONWARNING), IDOK);
    // Read after the box has closed, so the copy has to outlive it. The comparison is exact,
    // including the three spaces after the button's caption and the final line break.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "---------------------------\nRename\n---------------------------\nThe name is taken.\n"
              "---------------------------\nOK   \n---------------------------\n");
}

} // namespace
