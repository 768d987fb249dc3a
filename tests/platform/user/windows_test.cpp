/*
 * Exercises windows through Win32 calls: z-order, coordinate mapping, class atoms, subclassing,
 * batched moves, minimising, focus and stale handles. The fixture makes a top-level window for
 * each test, and the procedure of its class writes WM_SIZE messages into a vector the fixture
 * lends through a global pointer. Tests that compare sizes or driver changes clear the record
 * first, since their own setup may have added entries. Screen rectangles of children are mapped to
 * the top window's client area before they are compared with the positions given at creation.
 */
#include "platform/kernel/lasterror.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "tests/support/WindowTest.h"

#include <functional>
#include <vector>

using tarnwick::display::WindowChange;

namespace {

// A window procedure has no argument for the fixture, so it finds the running fixture's vector
// here. Null while no fixture lends one.
std::vector<std::pair<WPARAM, LPARAM>>* g_sizes = nullptr;
WNDPROC g_oldProc = nullptr;
int g_subclassed = 0;

// Notes the raw parameters of WM_SIZE and still passes the message on, so the window behaves like
// any other.
LRESULT SizeLoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && g_sizes != nullptr)
        g_sizes->push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Counts WM_USER alone but hands each message to g_oldProc, which must hold the replaced procedure
// before a message is sent to the window.
LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        ++g_subclassed;
    return CallWindowProcA(g_oldProc, window, message, wParam, lParam);
}

class WindowsTest : public tarnwick::test::WindowTest {
protected:
    WindowsTest()
    {
        // A class name can be registered only once in a process, so the static initialiser runs
        // for the first fixture and later ones reuse its atom. A second RegisterClassA with the
        // same name would return 0.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = SizeLoggingProc;
            windowClass.lpszClassName = "TarnwickSizes";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        // Set before the window is created, so that a WM_SIZE sent during creation already has a
        // place to go.
        g_sizes = &sizes_;
        // A frame of 4 pixels and a caption of 19: the client area is 300 by 200.
        top_ = CreateWindowExA(0, "TarnwickSizes", "top", WS_OVERLAPPEDWINDOW, 100, 50, 308, 227, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Runs before sizes_ is destroyed, so a WM_SIZE that arrives while the base class tears down
    // finds null and not a dead vector.
    ~WindowsTest() override { g_sizes = nullptr; }

    HWND Child(int id, int x, int y, int width, int height, DWORD style = 0)
    {
        // For a child window the menu argument carries the control id. Going through intptr_t
        // keeps the sign, so an id of -1 comes back as -1.
        return CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, top_,
                               reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    }

    std::vector<std::pair<WPARAM, LPARAM>> sizes_;
    HWND top_ = nullptr;
};

} // namespace

TEST_F(WindowsTest, ChildrenStandInZOrderTopFirst)
{
    // Each new child goes below its older siblings, so the order of creation is the order from top
    // to bottom: a, b, c.
    const HWND a = Child(10, 0, 0, 10, 10);
    const HWND b = Child(-1, 0, 0, 10, 10);
    const HWND c = Child(30, 0, 0, 10, 10);
    EXPECT_EQ(GetTopWindow(top_), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetDlgCtrlID(b), -1);
    EXPECT_EQ(GetDlgItem(top_, 30), c);
    EXPECT_EQ(GetDlgItem(top_, 99), nullptr);
    EXPECT_EQ(GetParent(a), top_);

    // With both flags set the zeros for position and size are ignored, and only the z-order
    // changes.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(top_), c);

    DestroyWindow(top_);
    EXPECT_FALSE(IsWindow(a)) << "children go with their parent";
}

TEST_F(WindowsTest, RectanglesMapBetweenScreenAndClient)
{
    const HWND child = Child(1, 20, 30, 40, 50, WS_BORDER);
    RECT client{};
    GetClientRect(top_, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    RECT rect{};
    // The screen position is the corner of the top window plus its frame plus the child's offset:
    // 100 + 4 + 20 = 124 across and 50 + 23 + 30 = 103 down. The border lies inside the 40 by 50,
    // so it doesn't change this rectangle.
    GetWindowRect(child, &rect);
    // The top window's client area starts 4 pixels in and 23 down from its corner at 100, 50.
    EXPECT_EQ(rect.left, 124);
    EXPECT_EQ(rect.top, 103);
    EXPECT_EQ(rect.right, 164);
    EXPECT_EQ(rect.bottom, 153);

    // A RECT is laid out as two POINTs, hence the cast and the count of 2. A null source window
    // stands for the screen.
    MapWindowPoints(nullptr, top_, reinterpret_cast<LPPOINT>(&rect), 2);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 60);
    EXPECT_EQ(rect.bottom, 80);

    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 38) << "a border takes a pixel from each side";
}

TEST_F(WindowsTest, OnlyDialogsHaveTheDialogClassAtom)
{
    DialogTemplate dialog;
    dialog.cx = 20;
    dialog.cy = 20;
    const HWND hwnd = CreateDialogIndirectParamA(nullptr, &dialog, nullptr, nullptr, 0);
    // The class atom tells a dialog from other windows, so both a top-level window and a child
    // control must show a different one.
    EXPECT_EQ(GetClassWord(hwnd, GCW_ATOM), WC_DIALOG_ATOM);
    EXPECT_NE(GetClassWord(top_, GCW_ATOM), WC_DIALOG_ATOM);
    EXPECT_NE(GetClassWord(Child(1, 0, 0, 1, 1), GCW_ATOM), WC_DIALOG_ATOM);
}

TEST_F(WindowsTest, SubclassingKeepsTheOldProcedureCallable)
{
    // Sizes noted while the window was created would otherwise count against the single entry
    // expected below.
    sizes_.clear();
    g_subclassed = 0;
    g_oldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(g_oldProc, SizeLoggingProc);
    SendMessageA(top_, WM_USER, 0, 0);
    // Less the frame of 8 across and 27 down, 108 by 127 leaves a client area of 100 by 100.
    MoveWindow(top_, 0, 0, 108, 127, TRUE);
    EXPECT_EQ(g_subclassed, 1);
    ASSERT_EQ(sizes_.size(), 1u) << "the old procedure still sees what the new one passes on";
    EXPECT_EQ(sizes_[0].second, MAKELPARAM(100, 100));
}

TEST_F(WindowsTest, DeferredMovesTakeEffectTogether)
{
    const HWND a = Child(1, 0, 0, 10, 10);
    const HWND b = Child(2, 0, 0, 10, 10);
    // Creating the children may be reported to the driver too, and only the changes of the batch
    // are to be counted.
    driver_.ClearChanges();
    HDWP batch = BeginDeferWindowPos(2);
    // The result replaces the handle each time, since a call may return another one. SWP_NOZORDER
    // makes the null sibling argument irrelevant.
    batch = DeferWindowPos(batch, a, nullptr, 5, 6, 70, 80, SWP_NOZORDER);
    batch = DeferWindowPos(batch, b, nullptr, 7, 8, 90, -5, SWP_NOZORDER);
    RECT rect{};
    GetWindowRect(a, &rect);
    MapWindowPoints(nullptr, top_, reinterpret_cast<LPPOINT>(&rect), 2);
    EXPECT_EQ(rect.left, 0) << "nothing moves before the batch ends";
    ASSERT_TRUE(EndDeferWindowPos(batch));

    GetWindowRect(a, &rect);
    MapWindowPoints(nullptr, top_, reinterpret_cast<LPPOINT>(&rect), 2);
    EXPECT_EQ(rect.left, 5);
    // The top at 6 plus the height of 80.
    EXPECT_EQ(rect.bottom, 86);
    GetClientRect(b, &rect);
    EXPECT_EQ(rect.bottom, 0) << "a negative height is taken as none";

    int moves = 0;
    for (const auto& seen : driver_.Changes())
        if (seen.change == WindowChange::Moved) {
            ++moves;
            EXPECT_TRUE(seen.inBatch);
        }
    EXPECT_EQ(moves, 2);
}

TEST_F(WindowsTest, ADeferredMoveOfAWindowThatIsGoneAbandonsTheBatch)
{
    const HWND a = Child(1, 0, 0, 10, 10);
    const HWND gone = Child(2, 0, 0, 10, 10);
    DestroyWindow(gone);
    HDWP batch = BeginDeferWindowPos(2);
    // This move is valid by itself and is queued first, so the test shows that one bad entry drops
    // the good ones as well.
    batch = DeferWindowPos(batch, a, nullptr, 5, 5, 10, 10, SWP_NOZORDER);
    // The null result is compared but not stored, so batch still names the abandoned batch when
    // EndDeferWindowPos is asked to end it.
    EXPECT_EQ(DeferWindowPos(batch, gone, nullptr, 5, 5, 10, 10, SWP_NOZORDER), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(batch));
    RECT rect{};
    GetWindowRect(a, &rect);
    MapWindowPoints(nullptr, top_, reinterpret_cast<LPPOINT>(&rect), 2);
    EXPECT_EQ(rect.left, 0);
}

TEST_F(WindowsTest, MinimisingSendsAZeroSizeAndRestoringTheSizeAgain)
{
    // Shown before the record is cleared, so that only minimising and restoring are left in it.
    ShowWindow(top_, SW_SHOW);
    sizes_.clear();
    ShowWindow(top_, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top_));
    ShowWindow(top_, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top_));
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{SIZE_MINIMIZED, MAKELPARAM(0, 0)},
                                                              {SIZE_RESTORED, MAKELPARAM(300, 200)}};
    EXPECT_EQ(sizes_, expected);
}

TEST_F(WindowsTest, FocusTextAndEnableFollowWindowsMeanings)
{
    const HWND edit = CreateWindowExA(0, "Edit", "abc", WS_CHILD | WS_VISIBLE, 0, 0, 50, 12, top_,
                                      reinterpret_cast<HMENU>(5), nullptr, nullptr);
    EXPECT_EQ(GetWindowTextLengthA(edit), 3);
    char text[3];
    EXPECT_EQ(GetWindowTextA(edit, text, sizeof text), 2) << "cut to the buffer, terminator included";
    EXPECT_STREQ(text, "ab");

    // SetFocus returns the window that had the focus before, and none had it yet.
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_EQ(GetFocus(), edit);
    // Focus on a child makes its top-level window the active one.
    EXPECT_EQ(GetActiveWindow(), top_);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(edit, FALSE)) << "it was enabled";
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
    EXPECT_TRUE(EnableWindow(edit, TRUE)) << "it was disabled";
    EXPECT_TRUE(IsWindowEnabled(edit));
}

// A handle that names no window fails every call that takes one the same way: a null result, the
// window's state unchanged, and the error that says why.
TEST_F(WindowsTest, AStaleHandleFailsWithItsErrorAndChangesNothing)
{
    const HWND child = Child(1, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(child));
    // The top window holds both the activation and the focus, so a failing call that disturbed
    // either would show in the checks below.
    SetActiveWindow(top_);
    SetFocus(top_);
    struct Case {
        const char* name;
        // True when the call gave its own failing result, which is null for some calls and FALSE
        // for others.
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"SetFocus", [&] { return SetFocus(child) == nullptr; }},
        {"SetActiveWindow", [&] { return SetActiveWindow(child) == nullptr; }},
        {"SetWindowTextA", [&] { return SetWindowTextA(child, "x") == FALSE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, or the error left by one call would satisfy the check of the next.
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.call());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(GetFocus(), top_);
        EXPECT_EQ(GetActiveWindow(), top_);
    }
}
