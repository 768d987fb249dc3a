/*
 * Checks a modal message box from inside its own wait. The checks are queued as a step first,
 * because MessageBoxA does not return until the box is answered. That step compares the box's Qt
 * widgets with the model, sends a key to the owner to see where it lands, and then presses Return,
 * which lets the checks after the call run.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/controls_p.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"

using tarnwick::qt::StaticPeer;
using tarnwick::test::QtTest;

namespace {

TEST_F(QtTest, AMessageBoxShowsItsTextAndIconAboveItsOwnerWhichTakesNoInput)
{
    OpenDemo();
    QWidget& owner = WidgetOf(dialog_);
    bool looked = false;
    WhenWaiting([&] {
        const HWND box = GetActiveWindow();
        tarnwick::user::MessageBoxInfo info;
        if (!tarnwick::user::GetMessageBoxInfo(box, info)) {
            ADD_FAILURE() << "no message box is active";
            // With no box to inspect, quitting ends the loop now rather than when the watchdog
            // fires.
            PostQuitMessage(1);
            return;
        }
        QWidget& window = WidgetOf(box);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), "Rename");
        EXPECT_EQ(window.geometry(), ModelRect(box));
        EXPECT_EQ(window.parentWidget(), &owner) << "the owner's window system keeps it above the owner";
        EXPECT_EQ(window.windowModality(), Qt::WindowModal);

        const HWND text = GetDlgItem(box, tarnwick::user::kMessageBoxTextId);
        EXPECT_EQ(PeerAs<StaticPeer>(text).View().GetLook().text, "The name is taken.");
        EXPECT_TRUE(WidgetOf(text).isVisible());
        EXPECT_EQ(WidgetOf(text).geometry(), ModelRect(text));
        const HWND icon = GetDlgItem(box, tarnwick::user::kMessageBoxIconId);
        EXPECT_FALSE(PeerAs<StaticPeer>(icon).View().GetLook().picture.isNull());

        // A key the window system still delivers to the owner goes where the model's focus is.
        SendKey(owner, Qt::Key_Space, Qt::NoModifier, " ");
        // Taking the keys also keeps the Space from reaching the box, so the Return below is what
        // answers it.
        const std::vector<MSG> keys = TakeInput();
        ASSERT_FALSE(keys.empty());
        for (const MSG& key : keys)
            EXPECT_EQ(GetAncestor(key.hwnd, GA_ROOT), box) << "the disabled owner takes no keys";
        // A failed ASSERT returns from the lambda only, so this flag tells the test body that the
        // step got this far.
        looked = true;
        SendKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
    });

    EXPECT_EQ(MessageBoxA(dialog_, "The name is taken.", "Rename", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(IsWindowEnabled(dialog_));
    EXPECT_EQ(GetActiveWindow(), dialog_);
}

} // namespace
