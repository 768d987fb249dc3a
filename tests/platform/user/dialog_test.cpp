/*
 * Runs modal dialogs built from an in-memory template and checks focus, keyboard handling, layout
 * and the commands they send. The call that opens a modal dialog returns only after the dialog has
 * ended, so a test first queues its steps on driver_ and then starts the dialog. Checks that need
 * the open dialog go into Then() callbacks. Everything else is read afterwards from the DialogRun
 * that the dialog procedure filled in through a global pointer.
 */
#include "platform/base/module.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "tests/support/MessageSequence.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <vector>

using tarnwick::input::kAlt;
using tarnwick::input::kShift;

namespace {

enum { kName = 101, kLimit = 102, kApply = 103, kGo = 104 };

struct DialogRun {
    std::vector<int> commands;       // ids of BN_CLICKED commands, IDCANCEL included
    std::vector<int> childrenAtSize; // children that existed at each WM_SIZE
    bool initialised = false;
};

// TestDialogProc uses this without a null test, so a dialog with that procedure may run only while
// a DialogTest exists.
DialogRun* g_run = nullptr;

INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_SIZE: {
        int children = 0;
        // Walks the direct children in z-order; before the controls are created the loop body does
        // not run and 0 is recorded.
        for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            ++children;
        g_run->childrenAtSize.push_back(children);
        return FALSE;
    }
    case WM_INITDIALOG:
        g_run->initialised = true;
        // TRUE lets the dialog manager place the initial focus itself, which the first test
        // depends on.
        return TRUE;
    case WM_COMMAND:
        // Edits report focus and text changes through WM_COMMAND too, and these must not count as
        // commands. A cancel from ESC or the close box passes, because its high word is 0, the
        // value of BN_CLICKED.
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        g_run->commands.push_back(LOWORD(wParam));
        // Only cancel ends the dialog. Other buttons are just recorded, so one script can press
        // several of them.
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

DialogTemplate TestTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT | DS_CENTER;
    dialog.cx = 200;
    dialog.cy = 100;
    dialog.caption = "Test";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    // Positions and sizes are in dialog units, not pixels. The order matters: Tab follows it, and
    // a label's mnemonic moves the focus to the control after the label, so each label must stand
    // directly before its edit.
    dialog.items = {
        {-1, "Static", "&Name:", 7, 9, 30, 8, WS_VISIBLE, 0},
        {kName, "Edit", "first", 40, 7, 80, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {-1, "Static", "&Limit:", 7, 25, 30, 8, WS_VISIBLE, 0},
        {kLimit, "Edit", "second", 40, 23, 80, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {kApply, "Button", "&Apply", 130, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        {kGo, "Button", "&Go", 130, 25, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {-1, "Button", "Frame", 3, 45, 190, 50, WS_VISIBLE | BS_GROUPBOX, 0},
    };
    return dialog;
}

class DialogTest : public tarnwick::test::WindowTest {
protected:
    DialogTest() { g_run = &run_; }

    // Runs the test dialog modally through the scripted steps, ending it with ESC.
    INT_PTR Run()
    {
        // Queued last, so it follows whatever steps the test added before calling Run(). Without
        // it a script that sends no cancel would leave the dialog open.
        driver_.Key(VK_ESCAPE);
        const DialogTemplate dialog = TestTemplate();
        return DialogBoxIndirectParamA(nullptr, &dialog, nullptr, TestDialogProc, 0);
    }

    static int FocusId() { return GetDlgCtrlID(GetFocus()); }

    static std::pair<int, int> Selection(int id)
    {
        DWORD start = 0;
        DWORD end = 0;
        // Looks the control up in the active window, so this is usable only from a step that runs
        // while the dialog is open.
        SendMessageA(GetDlgItem(GetActiveWindow(), id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {int(start), int(end)};
    }

    DialogRun run_;
};

} // namespace

TEST_F(DialogTest, SizeArrivesBeforeTheControlsAndFocusStartsOnTheFirstTabStop)
{
    driver_.Then("look at the open dialog", [] {
        EXPECT_EQ(FocusId(), kName);
        EXPECT_EQ(Selection(kName), std::make_pair(0, 5)) << "the text of an edit that gets the focus is selected";
    });
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_FALSE(run_.childrenAtSize.empty());
    // Only the first WM_SIZE has to come before the controls; later ones may find children.
    EXPECT_EQ(run_.childrenAtSize.front(), 0);
    EXPECT_TRUE(run_.initialised);
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonOrTheFocusedOne)
{
    driver_.Key(VK_RETURN)             // in the first edit
        .Key(VK_TAB).Key(VK_TAB)       // to Apply
        .Key(VK_RETURN);               // a focused push button is the one RETURN presses
    Run();
    // The first RETURN comes from an edit, so the default button Go is pressed. After two Tabs the
    // focus is on Apply, which takes over from the default. The last entry is the ESC added by
    // Run().
    const std::vector<int> expected = {kGo, kApply, IDCANCEL};
    EXPECT_EQ(run_.commands, expected);
}

TEST_F(DialogTest, TabFollowsTheTemplateAndSelectsEditText)
{
    std::vector<int> focus;
    auto note = [&] { focus.push_back(FocusId()); };
    // The focus starts on the name edit and goes to Limit, Apply and Go, then wraps to the name.
    // Shift+Tab wraps back to Go, and two more pass Apply to reach Limit, whose six letters
    // "second" are then selected. Labels and the group box have no WS_TABSTOP and are skipped.
    driver_.Key(VK_TAB).Then("", note)
        .Key(VK_TAB).Then("", note)
        .Key(VK_TAB).Then("", note)
        .Key(VK_TAB).Then("", note)
        .Key(VK_TAB, kShift).Then("", note)
        .Key(VK_TAB, kShift).Key(VK_TAB, kShift).Then("", [&] {
            note();
            EXPECT_EQ(Selection(kLimit), std::make_pair(0, 6));
        });
    Run();
    const std::vector<int> expected = {kLimit, kApply, kGo, kName, kGo, kLimit};
    EXPECT_EQ(focus, expected);
}

TEST_F(DialogTest, AltMnemonicsPressButtonsAndFocusLabelledFields)
{
    // Alt+L belongs to a static, which cannot take the focus, so the edit after it gets it. That
    // sends no button click, so the expected commands hold nothing between Apply and Go.
    driver_.Key('A', kAlt).Key('L', kAlt).Then("the label moved the focus to its field", [] {
        EXPECT_EQ(FocusId(), kLimit);
    }).Key('G', kAlt);
    Run();
    const std::vector<int> expected = {kApply, kGo, IDCANCEL};
    EXPECT_EQ(run_.commands, expected);
}

TEST_F(DialogTest, TemplateUnitsFollowTheFontsBaseUnits)
{
    driver_.Then("measure", [] {
        const HWND dialog = GetActiveWindow();
        RECT rect{0, 0, 344, 196};
        ASSERT_TRUE(MapDialogRect(dialog, &rect));
        EXPECT_EQ(rect.right, 602);  // 344 * 7 / 4
        EXPECT_EQ(rect.bottom, 319); // 196 * 13 / 8, rounded
        RECT client{};
        GetClientRect(dialog, &client);
        // The template's 200 by 100 units at base units of 7 by 13: 200 * 7 / 4 = 350, and 100 *
        // 13 / 8 = 162.5, rounded to 163.
        EXPECT_EQ(client.right, 350);
        EXPECT_EQ(client.bottom, 163);
        RECT name{};
        GetWindowRect(GetDlgItem(dialog, kName), &name);
        // Turns the screen rectangle into client coordinates by treating it as two points. The
        // edit's template position 40, 7 then gives 40 * 7 / 4 = 70 and 7 * 13 / 8 = 11.375,
        // rounded to 11.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&name), 2);
        EXPECT_EQ(name.left, 70);
        EXPECT_EQ(name.top, 11);
        EXPECT_EQ(name.right - name.left, 140);
        // Centred on the 1280 by 984 work area.
        RECT frame{};
        GetWindowRect(dialog, &frame);
        EXPECT_EQ(frame.left, (1280 - (frame.right - frame.left)) / 2);
        EXPECT_EQ(frame.top, (984 - (frame.bottom - frame.top)) / 2);
    });
    Run();
}

TEST_F(DialogTest, TheCloseBoxAndAltF4SendCancel)
{
    // Two steps for two dialogs, each of which ends on its first cancel. Run() is not used because
    // it would add an ESC to the script.
    driver_.Close().Key(VK_F4, kAlt);
    const DialogTemplate dialog = TestTemplate();
    // The first cancel ends the dialog; Alt+F4 is never reached, so only one step is used.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &dialog, nullptr, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(run_.commands, std::vector<int>{IDCANCEL});

    // Both dialogs record into the same run_, so the first cancel must go before the second is
    // checked.
    run_.commands.clear();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &dialog, nullptr, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(run_.commands, std::vector<int>{IDCANCEL});
    // Shows that the second dialog was ended by the Alt+F4 step left over from the first.
    EXPECT_TRUE(driver_.Finished());
}

TEST_F(DialogTest, AFrameworksRunThatCannotStartLeavesTheOwnerAlone)
{
    constexpr WORD kRegistered = 9301;
    constexpr WORD kMissing = 9302;
    tarnwick::user::RegisterDialogTemplate(kRegistered, TestTemplate());
    const auto attach = [](HWND) {};
    const auto preTranslate = [](MSG*) { return FALSE; };
    struct Case {
        const char* name;
        LPCSTR templateName;
        DIALOGFRAMEWORKA framework;
    };
    // Each case spoils one thing: a number with no template, a name instead of a number, an empty
    // attach callback or an empty preTranslate callback. The last two use the registered template,
    // so only the callback can be at fault.
    const Case cases[] = {
        {"NoSuchTemplate", MAKEINTRESOURCEA(kMissing), {attach, preTranslate, IDCANCEL}},
        {"ATemplateByName", "Framework", {attach, preTranslate, IDCANCEL}},
        {"NoAttach", MAKEINTRESOURCEA(kRegistered), {{}, preTranslate, IDCANCEL}},
        {"NoPreTranslate", MAKEINTRESOURCEA(kRegistered), {attach, {}, IDCANCEL}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                           nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        tarnwick::test::MessageRecorder recorder;
        // Watching starts once the owner exists, so its creation messages stay out of the log.
        recorder.Watch(owner, "owner");
        EXPECT_EQ(DialogBoxFrameworkA(tarnwick::ProgramModule(), each.templateName, owner, each.framework), -1);
        EXPECT_TRUE(IsWindowEnabled(owner));
        // IsWindowEnabled alone would miss an owner that was disabled and then restored; the
        // messages of that detour would show up here. The log is read before DestroyWindow adds
        // its own.
        EXPECT_TRUE(recorder.Log().empty()) << "the owner was disabled and enabled again";
        DestroyWindow(owner);
    }
}
