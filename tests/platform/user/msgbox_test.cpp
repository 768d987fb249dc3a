/*
 * Shows message boxes from a dialog's handler and directly, and lets the scripted driver answer
 * them. Each box runs its own modal loop, so the steps are queued before the call that blocks. The
 * driver also records the boxes it answered, which lets a test check text, caption and icon after
 * they are gone.
 */
#include "platform/user/msgbox.h"
#include "tests/support/WindowTest.h"

#include <string>

namespace {

INT_PTR ShowingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        const int answer = MessageBoxA(dialog, "Unable to rename file\n\nSecond line", "tarnwick", MB_OK | MB_ICONEXCLAMATION);
        // The answer is kept in the dialog's own storage until a later command ends the dialog
        // with it. The test thus reads the box's answer as the dialog's result.
        SetWindowLongPtrA(dialog, DWLP_USER, answer);
        return TRUE;
    }
    EndDialog(dialog, GetWindowLongPtrA(dialog, DWLP_USER));
    return TRUE;
}

class MessageBoxTest : public tarnwick::test::WindowTest {};

} // namespace

TEST_F(MessageBoxTest, AHandlersBoxIsSeenWithItsTextCaptionAndIconAndAnswered)
{
    DialogTemplate owner;
    owner.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    owner.cx = 100;
    owner.cy = 50;
    owner.font = {"MS Shell Dlg", 8, 0, 0, 1};

    HWND ownerWindow = nullptr;
    // The owner's handle is known only once its modal loop runs, so the first step picks it up for
    // the later ones.
    driver_.Then("", [&] { ownerWindow = GetActiveWindow(); })
        .Key(VK_RETURN) // the owner's IDOK shows the box
        .Then("the owner takes no input while the box is up", [&] {
            EXPECT_FALSE(IsWindowEnabled(ownerWindow));
            EXPECT_NE(GetActiveWindow(), ownerWindow);
        })
        .AnswerMessageBox()
        .Then("", [&] { EXPECT_TRUE(IsWindowEnabled(ownerWindow)); })
        .Key(VK_ESCAPE);
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, &owner, nullptr, ShowingProc, 0);
    EXPECT_EQ(result, IDOK) << "the box answered IDOK";
    ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
    const auto& seen = driver_.MessageBoxes()[0];
    EXPECT_EQ(seen.text, "Unable to rename file\n\nSecond line");
    EXPECT_EQ(seen.caption, "tarnwick");
    // The type also carries the button set, so the icon bits are masked out before comparing.
    EXPECT_EQ(seen.type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(MessageBoxTest, EscapeAnswersOkWhenOkIsTheOnlyButtonAndCancelOtherwise)
{
    driver_.Key(VK_ESCAPE);
    // A box with OK alone has no cancel button, yet ESC must still close it, so it reports IDOK.
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), IDOK);
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 4 /* yes and no */), 0) << "an unoffered button set is refused";
}

TEST_F(MessageBoxTest, AnsweringWhenNoBoxIsUpFailsTheScript)
{
    driver_.AnswerMessageBox();
    DialogTemplate plain;
    plain.style = WS_POPUP | WS_VISIBLE;
    plain.cx = 10;
    plain.cy = 10;
    // The dialog is there just to run a loop in which the step is taken. With no box to answer,
    // the step's failure comes out of the dialog call as an exception.
    EXPECT_THROW(DialogBoxIndirectParamA(nullptr, &plain, nullptr, nullptr, 0), tarnwick::display::ScriptFailure);
}
