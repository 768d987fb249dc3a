/*
 * Checks the order in which sent, posted, paint and quit messages arrive, and how modal loops
 * nest. Window and dialog procedures append a line to a log as they run, and the tests compare the
 * whole log, so an extra or misplaced message fails too. The procedures are plain functions and
 * reach the log through global pointers, which must be set before messages that write to it
 * arrive. Keys for the modal dialogs are queued in the driver first, because the dialog call
 * blocks until its dialog ends.
 */
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <vector>

using tarnwick::display::ScriptFailure;

namespace {

std::vector<std::string>* g_log = nullptr;

// Logs what it receives; WM_USER + 1 posts WM_USER + 2 and sends WM_USER + 3 before returning.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_USER + 1:
        g_log->push_back("enter 1");
        // The posted message waits in the queue while the sent one runs inside this call, so "sent
        // 3" is logged between "enter 1" and "leave 1".
        PostMessageA(window, WM_USER + 2, 0, 0);
        SendMessageA(window, WM_USER + 3, 0, 0);
        g_log->push_back("leave 1");
        return 0;
    case WM_USER + 2:
        g_log->push_back("posted 2");
        return 0;
    case WM_USER + 3:
        g_log->push_back("sent 3");
        return 0;
    case WM_PAINT:
        g_log->push_back("paint");
        // The default procedure validates the window. Without it the paint would stay pending and
        // come again and again.
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class MessagesTest : public tarnwick::test::WindowTest {
protected:
    MessagesTest()
    {
        g_log = &log_;
        // A class name can be registered just once per process, while the fixture is built anew
        // for each test, so the static keeps the first result.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = LoggingProc;
            windowClass.lpszClassName = "TarnwickLogging";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        // Created without WS_VISIBLE, so no paint is due until a test shows it.
        window_ = CreateWindowExA(0, "TarnwickLogging", "log", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    }

    // Reads and dispatches everything queued and every pending paint.
    std::vector<std::string> log_;
    HWND window_ = nullptr;
};

} // namespace

TEST_F(MessagesTest, SentRunsNowPostedRunsAfterTheHandlerReturns)
{
    PostMessageA(window_, WM_USER + 1, 0, 0);
    Drain();
    const std::vector<std::string> expected = {"enter 1", "sent 3", "leave 1", "posted 2"};
    EXPECT_EQ(log_, expected);
}

TEST_F(MessagesTest, PaintComesWhenTheQueueIsEmpty)
{
    ShowWindow(window_, SW_SHOW);
    PostMessageA(window_, WM_USER + 2, 0, 0);
    Drain();
    const std::vector<std::string> expected = {"posted 2", "paint"};
    EXPECT_EQ(log_, expected);

    log_.clear();
    // Invalid areas add up in the window's update region instead of queueing messages, so both
    // calls are answered by one paint.
    InvalidateRect(window_, nullptr, FALSE);
    InvalidateRect(window_, nullptr, FALSE);
    Drain();
    EXPECT_EQ(log_, std::vector<std::string>{"paint"}) << "two invalidations make one paint";
}

TEST_F(MessagesTest, MessagesToAWindowThatIsGoneGoNowhere)
{
    const HWND stale = window_;
    ASSERT_TRUE(DestroyWindow(stale));
    EXPECT_FALSE(IsWindow(stale));
    // WM_USER + 1 would write to the log if it reached the procedure, so the empty log at the end
    // proves that nothing ran.
    EXPECT_EQ(SendMessageA(stale, WM_USER + 1, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(stale, WM_USER + 1, 0, 0));
    EXPECT_FALSE(DestroyWindow(stale));
    EXPECT_TRUE(log_.empty());
}

TEST_F(MessagesTest, AWaitingLoopWithNoStepLeftFailsAtOnce)
{
    MSG message;
    // With an empty queue and no scripted step GetMessageA could never return, so it throws
    // instead of hanging the test run.
    EXPECT_THROW(GetMessageA(&message, nullptr, 0, 0), ScriptFailure);
}

TEST_F(MessagesTest, QuitEndsTheLoop)
{
    PostMessageA(window_, WM_USER + 2, 0, 0);
    // Quit is reported after messages already posted: the first GetMessageA still yields WM_USER +
    // 2, and the next returns zero with the exit code 3 in wParam.
    PostQuitMessage(3);
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 2u);
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 3u);
}

namespace {

std::vector<std::string>* g_modalLog = nullptr;

DialogTemplate SmallDialog(const char* caption)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 100;
    dialog.cy = 50;
    dialog.caption = caption;
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    return dialog;
}

// Serves both dialogs and tells them apart by caption. IDOK in the outer one opens the inner one
// with the same procedure; other commands end the dialog they arrive in, with 7 for IDCANCEL and 8
// otherwise.
INT_PTR NestingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    char caption[32];
    GetWindowTextA(dialog, caption, sizeof caption);
    if (LOWORD(wParam) == IDOK && std::string(caption) == "outer") {
        g_modalLog->push_back("outer opens inner");
        const DialogTemplate inner = SmallDialog("inner");
        // This runs a second modal loop inside the outer dialog's handler, which continues only
        // when the inner dialog has ended.
        const INT_PTR result = DialogBoxIndirectParamA(nullptr, &inner, dialog, NestingProc, 0);
        g_modalLog->push_back("inner returned " + std::to_string(result));
        return TRUE;
    }
    g_modalLog->push_back(std::string(caption) + " ends with " + std::to_string(LOWORD(wParam)));
    EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 7 : 8);
    return TRUE;
}

} // namespace

TEST_F(MessagesTest, NestedModalLoopsReturnInOrder)
{
    std::vector<std::string> log;
    g_modalLog = &log;
    const DialogTemplate outer = SmallDialog("outer");
    driver_.Key(VK_RETURN)   // outer: no buttons, so RETURN sends IDOK and opens the inner loop
        .Then("the outer dialog takes no input", [&] {
            // The inner dialog is active at this step, so its owner is the outer one.
            EXPECT_FALSE(IsWindowEnabled(GetWindow(GetActiveWindow(), GW_OWNER)));
        })
        .Key(VK_ESCAPE)      // inner ends with 7
        .Key(VK_ESCAPE);     // outer ends with 7
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, &outer, nullptr, NestingProc, 0);
    EXPECT_EQ(result, 7);
    // ESC arrives as IDCANCEL, which is 2, and the procedure turns it into the result 7. Hence
    // "ends with 2" beside "returned 7".
    const std::vector<std::string> expected = {"outer opens inner", "inner ends with 2", "inner returned 7",
                                               "outer ends with 2"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(driver_.Finished());
}
