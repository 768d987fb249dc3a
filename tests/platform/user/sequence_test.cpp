/*
 * Checks the order in which windows receive messages when they are created, destroyed, activated
 * and posted to. The windows use the default window procedure directly, so the messages come from
 * the window system and not from test code. The recorder logs what the watched windows receive. A
 * test clears or starts the log after its set-up, acts, and compares the log with an expected
 * sequence.
 */
#include "platform/user/window.h"
#include "tests/support/MessageSequence.h"
#include "tests/support/WindowTest.h"

using tarnwick::test::ExpectSequence;
using tarnwick::test::kOptional;
using tarnwick::test::kPosted;
using tarnwick::test::kSent;
using tarnwick::test::MessageRecorder;

namespace {

class SequenceTest : public tarnwick::test::WindowTest {
protected:
    SequenceTest()
    {
        // Registered once per process, since a second registration of the same name would fail.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = "TarnwickSequence";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
    }

    // For a child, the menu parameter carries its id. A top-level window must leave it 0, because
    // there it would be taken as a menu handle.
    static HWND Make(DWORD style, HWND parent, int id = 0)
    {
        return CreateWindowExA(0, "TarnwickSequence", "", style, 10, 10, 100, 80, parent,
                               reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    }

    MessageRecorder recorder_;
};

} // namespace

TEST_F(SequenceTest, ANewWindowIsCreatedThenSizedMovedAndShown)
{
    // The first messages are sent before CreateWindowExA returns, when there is no handle yet to
    // watch, so the recorder is told to pick up windows as they are created.
    recorder_.WatchCreations("top");
    ASSERT_NE(Make(WS_OVERLAPPED | WS_VISIBLE, nullptr), nullptr);
    EXPECT_TRUE(ExpectSequence(recorder_.Log(), {
        {"top", WM_NCCREATE, kSent},
        {"top", WM_CREATE, kSent},
        {"top", WM_SIZE, kSent},
        {"top", WM_MOVE, kSent},
        {"top", WM_SHOWWINDOW, kSent},
    }));
}

TEST_F(SequenceTest, DestructionHidesThenDestroysParentBeforeChildrenAndFreesChildrenFirst)
{
    const HWND top = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr);
    const HWND first = Make(WS_CHILD | WS_VISIBLE, top, 1);
    const HWND second = Make(WS_CHILD | WS_VISIBLE, top, 2);
    ASSERT_NE(second, nullptr);
    recorder_.Watch(top, "top");
    recorder_.Watch(first, "first");
    recorder_.Watch(second, "second");
    // Gives a child the focus, so that destroying its parent has a focus to take away. The
    // messages this causes are then cleared from the log.
    SetFocus(first);
    recorder_.Clear();

    ASSERT_TRUE(DestroyWindow(top));
    // The parent hears WM_DESTROY before its children but WM_NCDESTROY after them, so it outlives
    // both. The first child is finished completely before the second is started.
    EXPECT_TRUE(ExpectSequence(recorder_.Log(), {
        {"top", WM_SHOWWINDOW, kSent},
        {"first", WM_KILLFOCUS, kSent},
        {"top", WM_ACTIVATE, kSent | kOptional},
        {"top", WM_DESTROY, kSent},
        {"first", WM_DESTROY, kSent},
        {"first", WM_NCDESTROY, kSent},
        {"second", WM_DESTROY, kSent},
        {"second", WM_NCDESTROY, kSent},
        {"top", WM_NCDESTROY, kSent},
    }));
}

TEST_F(SequenceTest, APostedMessageArrivesFromTheQueueAfterTheSentOnes)
{
    const HWND top = Make(WS_OVERLAPPED, nullptr);
    recorder_.Watch(top, "top");
    // Posted first but expected second: it waits in the queue until the loop below fetches it,
    // while the sent message is handled at once.
    PostMessageA(top, WM_USER + 1, 0, 0);
    SendMessageA(top, WM_USER + 2, 0, 0);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    EXPECT_TRUE(ExpectSequence(recorder_.Log(), {
        {"top", WM_USER + 2, kSent},
        {"top", WM_USER + 1, kPosted},
    }));
    // The same log is compared with two wrong sequences, to show that the helper can fail: here
    // the order is swapped, and below a sent message is claimed as posted.
    EXPECT_FALSE(ExpectSequence(recorder_.Log(), {
        {"top", WM_USER + 1, kPosted},
        {"top", WM_USER + 2, kSent},
    })) << "the check notices order";
    EXPECT_FALSE(ExpectSequence(recorder_.Log(), {
        {"top", WM_USER + 2, kPosted},
        {"top", WM_USER + 1, kPosted},
    })) << "the check notices a sent message where a posted one was expected";
}

// WM_ACTIVATE says in its LOWORD whether the window goes inactive or active and in its HIWORD
// whether it is minimized; its lParam is the other window.
TEST_F(SequenceTest, ActivationTellsBothWindowsTheirStateAndTheOtherOne)
{
    using tarnwick::test::kLParam;
    using tarnwick::test::kWParam;
    const HWND first = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr);
    // Created minimized, so that the high word is 1 in its own messages and 0 in the other
    // window's.
    const HWND second = Make(WS_OVERLAPPED | WS_VISIBLE | WS_MINIMIZE, nullptr);
    ASSERT_NE(second, nullptr);
    // Fixes which window is active before recording, so that both switches below are real changes.
    SetActiveWindow(first);
    recorder_.Watch(first, "first");
    recorder_.Watch(second, "second");
    recorder_.Clear();

    SetActiveWindow(second);
    SetActiveWindow(first);
    // In each switch the window losing activation is told first. The second window still reports 1
    // when it goes inactive, so being activated has not restored it.
    EXPECT_TRUE(ExpectSequence(recorder_.Log(), {
        {"first", WM_ACTIVATE, kSent | kWParam | kLParam, 0, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(second)},
        {"second", WM_ACTIVATE, kSent | kWParam | kLParam, 0, MAKEWPARAM(WA_ACTIVE, 1), reinterpret_cast<LPARAM>(first)},
        {"second", WM_ACTIVATE, kSent | kWParam | kLParam, 0, MAKEWPARAM(WA_INACTIVE, 1), reinterpret_cast<LPARAM>(first)},
        {"first", WM_ACTIVATE, kSent | kWParam | kLParam, 0, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(second)},
    }));
}
