/*
 * Drives a drop-down-list combo box through messages, keys, clicks and calls made on the display's
 * behalf, and checks what it answers and what it tells its parent. One fixture puts the combo in a
 * plain popup whose window procedure stores the WM_COMMAND codes; the tests empty that store just
 * before the action they measure, then compare it whole, so a stray notification fails as surely
 * as a missing one. The other fixture runs a modal dialog built from a template. Its steps must be
 * queued on the driver before the dialog starts, because the call returns only when the dialog has
 * ended. Both window procedures reach their fixture through a global pointer, set in the
 * constructor and reset in the destructor.
 */
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "tests/support/MessageSequence.h"
#include "tests/support/WindowTest.h"

#include <functional>
#include <string>
#include <vector>

using tarnwick::input::kAlt;
using tarnwick::test::ExpectSequence;
using tarnwick::test::kLParam;
using tarnwick::test::kSent;
using tarnwick::test::kWParam;
using tarnwick::test::MessageRecorder;

namespace {

constexpr int kCombo = 7;

std::vector<WORD>* g_codes = nullptr; // the combo's WM_COMMAND codes, in order

// Stores the notification code, the high word of wParam, for the combo's id alone. Other windows
// made under the same parent without that id leave the store untouched. The message still goes on
// to the default procedure.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kCombo && g_codes != nullptr)
        g_codes->push_back(HIWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// Twelve strings, of which four start with 'l'.
const char* const kStrings[] = {"Windows", "Linux", "macOS", "Lemon", "Joliet", "ISO 9660",
                                "UDF", "Lustre", "NTFS", "exFAT", "Lima", "Zip"};

class ComboBoxTest : public tarnwick::test::WindowTest {
protected:
    ComboBoxTest()
    {
        // A function-local static registers the class once per process. Registering the same name
        // again for the next test would fail and return 0, which the check below would report.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = ParentProc;
            windowClass.lpszClassName = "TarnwickComboParent";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        // Set before the windows exist, so that a notification sent while the combo is being
        // created would be stored too.
        g_codes = &codes_;
        parent_ = CreateWindowExA(0, "TarnwickComboParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
        // 100 pixels high: a field of 21 and a dropped list of five 15-pixel strings.
        combo_ = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10,
                                 120, 100, parent_, reinterpret_cast<HMENU>(std::intptr_t(kCombo)), nullptr, nullptr);
    }
    // codes_ is destroyed before the base class's destructor runs, so a WM_COMMAND sent from then
    // on must find a null pointer instead of a dead vector.
    ~ComboBoxTest() override { g_codes = nullptr; }

    // Appends to what the combo already holds. The combo has no CBS_SORT, so a string's index in
    // kStrings is also its index in the combo. The count may not exceed the twelve strings of the
    // table.
    void Fill(int count = 12)
    {
        for (int i = 0; i < count; ++i)
            SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kStrings[i]));
    }

    // Sends rather than posts, so the combo has handled the message, and the parent has stored
    // what it caused, before this returns.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageA(combo_, message, wParam, lParam);
    }

    static LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

    // Reads at most 63 characters and the terminator, which is ample for the strings used here.
    std::string WindowText() const
    {
        char text[64];
        GetWindowTextA(combo_, text, sizeof text);
        return text;
    }

    std::vector<WORD> codes_;
    HWND parent_ = nullptr;
    HWND combo_ = nullptr;
};

} // namespace

TEST_F(ComboBoxTest, MessagesAnswerTheirDocumentedValues)
{
    Fill(3); // Windows, Linux, macOS
    char buffer[64] = {};
    // The rows share one combo with indices 0 to 2, so a row that changed it would disturb those
    // after it. For the search that starts at 1, the order is 2, then round to 0, then 1: Linux is
    // found at the start index itself, looked at last. WPARAM(-2) is a huge unsigned number, and
    // must be refused like an index past the end.
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    } cases[] = {
        {"count", CB_GETCOUNT, 0, 0, 3},
        {"no selection yet", CB_GETCURSEL, 0, 0, CB_ERR},
        {"text length", CB_GETLBTEXTLEN, 1, 0, 5},
        {"text length past the end", CB_GETLBTEXTLEN, 3, 0, CB_ERR},
        {"text past the end", CB_GETLBTEXT, 3, Text(buffer), CB_ERR},
        {"text before the start", CB_GETLBTEXT, WPARAM(-2), Text(buffer), CB_ERR},
        {"exact find ignores case", CB_FINDSTRINGEXACT, WPARAM(-1), Text("LINUX"), 1},
        {"exact find wants the whole string", CB_FINDSTRINGEXACT, WPARAM(-1), Text("Lin"), CB_ERR},
        {"exact find starts after its start and goes round", CB_FINDSTRINGEXACT, 1, Text("linux"), 1},
        {"prefix find", CB_FINDSTRING, WPARAM(-1), Text("mac"), 2},
        {"item data past the end", CB_GETITEMDATA, 3, 0, CB_ERR},
        {"item data set past the end", CB_SETITEMDATA, 3, 42, CB_ERR},
        {"item data of a new string", CB_GETITEMDATA, 0, 0, 0},
        {"insert past the end", CB_INSERTSTRING, 4, Text("x"), CB_ERR},
        {"delete past the end", CB_DELETESTRING, 3, 0, CB_ERR},
        {"select past the end", CB_SETCURSEL, 3, 0, CB_ERR},
        {"closed", CB_GETDROPPEDSTATE, 0, 0, FALSE},
    };
    for (const auto& each : cases)
        EXPECT_EQ(Send(each.message, each.wParam, each.lParam), each.expected) << each.what;
    // The refused insertion and deletion must have left the count as Fill made it.
    EXPECT_EQ(Send(CB_GETCOUNT), 3) << "no failed call changed the strings";
    EXPECT_TRUE(codes_.empty()) << "messages notify nothing";
}

TEST_F(ComboBoxTest, WhatItDoesNotSupportItSaysSo)
{
    Fill(3);
    // The calls are stored as functions because one of them creates a window instead of sending a
    // message to the fixture's combo. The last field is searched for as a part of the output, so
    // the wording around the name is free to change.
    const struct {
        const char* what;
        std::function<LRESULT()> call;
        LRESULT expected; // the documented failure value
        const char* said; // on the standard error stream
    } cases[] = {
        {"an edit field's message", [this] { return Send(CB_LIMITTEXT, 5); }, CB_ERR, "CB_LIMITTEXT"},
        {"item heights", [this] { return Send(CB_SETITEMHEIGHT, 0, 20); }, CB_ERR, "CB_SETITEMHEIGHT"},
        {"a null string", [this] { return Send(CB_ADDSTRING, 0, 0); }, CB_ERR, "CB_ADDSTRING"},
        {"a null buffer", [this] { return Send(CB_GETLBTEXT, 0, 0); }, CB_ERR, "CB_GETLBTEXT"},
        {"a combo with an edit field",
         [this] {
             // The creation succeeds, so the line on the error stream is the sole sign that the
             // style is not supported. This is why the row expects TRUE where the others expect
             // CB_ERR.
             const HWND editable = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 80, parent_,
                                                   nullptr, nullptr, nullptr);
             return LRESULT(editable != nullptr);
         },
         TRUE, "CBS_DROPDOWNLIST"},
    };
    // Each row has a capture of its own, ended before the next begins, so one row's output cannot
    // satisfy another's check.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(each.call(), each.expected);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(each.said), std::string::npos) << said;
    }
    // A null string must not have been added as an empty one.
    EXPECT_EQ(Send(CB_GETCOUNT), 3);
}

TEST_F(ComboBoxTest, StringsSelectionAndItemDataKeepTogether)
{
    Fill(3);
    // CB_SETCURSEL answers the index it selected.
    EXPECT_EQ(Send(CB_SETCURSEL, 1), 1);
    EXPECT_EQ(WindowText(), "Linux") << "the window's text is the selected string";
    EXPECT_EQ(Send(CB_SETITEMDATA, 1, 42), TRUE);

    // A string inserted before the selection leaves the same string selected, its data with it.
    EXPECT_EQ(Send(CB_INSERTSTRING, 0, Text("Amiga")), 0);
    // The strings are now Amiga, Windows, Linux, macOS, BeOS. Linux has moved from index 1 to 2,
    // and the selection and the 42 must have moved with it.
    EXPECT_EQ(Send(CB_INSERTSTRING, WPARAM(-1), Text("BeOS")), 4) << "-1 appends";
    EXPECT_EQ(Send(CB_GETCURSEL), 2);
    EXPECT_EQ(Send(CB_GETITEMDATA, 2), 42);
    char text[64] = {};
    EXPECT_EQ(Send(CB_GETLBTEXT, 2, Text(text)), 5);
    EXPECT_STREQ(text, "Linux");

    // Deleting Amiga leaves Windows, Linux, macOS, BeOS, so the selection goes back from 2 to 1.
    // The next deletion takes Linux itself and leaves Windows, macOS, BeOS.
    EXPECT_EQ(Send(CB_DELETESTRING, 0), 4) << "deleting answers the strings left";
    EXPECT_EQ(Send(CB_GETCURSEL), 1);
    EXPECT_EQ(Send(CB_DELETESTRING, 1), 3);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR) << "deleting the selected string leaves none selected";
    EXPECT_EQ(WindowText(), "");

    // The search ignores letter case, but the text read back is the stored string: "macos" goes in
    // and "macOS" comes out, at index 1 now that Linux is gone.
    EXPECT_TRUE(SetWindowTextA(combo_, "macos")) << "a drop-down list's text selects the string it names";
    EXPECT_EQ(Send(CB_GETCURSEL), 1);
    EXPECT_EQ(WindowText(), "macOS");
    EXPECT_EQ(SendMessageA(combo_, WM_SETTEXT, 0, Text("Plan 9")), CB_ERR);
    EXPECT_EQ(Send(CB_GETCURSEL), 1) << "text that names no string changes nothing";

    // CB_ERR is the answer even though clearing is what was asked, so the return value cannot tell
    // this from an index out of range.
    EXPECT_EQ(Send(CB_SETCURSEL, WPARAM(-1)), CB_ERR);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR) << "-1 clears the selection";
    // Something has to be selected first, or the clearing by the bad index could not be seen.
    Send(CB_SETCURSEL, 0);
    EXPECT_EQ(Send(CB_SETCURSEL, 9), CB_ERR);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR) << "an index out of range clears it too";

    EXPECT_EQ(Send(CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(Send(CB_GETCOUNT), 0);
    EXPECT_TRUE(codes_.empty()) << "CB_SETCURSEL and the other messages send no CBN_SELCHANGE";
}

TEST_F(ComboBoxTest, ASortedComboPutsEachStringInItsPlace)
{
    // A second, hidden combo, because the fixture's own is unsorted. It is given no id, so its
    // notifications do not mix with the stored codes.
    const HWND sorted = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 80,
                                        parent_, nullptr, nullptr, nullptr);
    for (const char* each : {"beta", "Alpha", "gamma", "alpha"})
        SendMessageA(sorted, CB_ADDSTRING, 0, Text(each));
    // Letter case does not split the order: both spellings of alpha come before beta, the one
    // added first in front.
    EXPECT_EQ(tarnwick::user::GetComboView(sorted).strings, (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}));
    // "zeta" would sort last, yet it lands at index 0: an explicit index overrides CBS_SORT.
    EXPECT_EQ(SendMessageA(sorted, CB_INSERTSTRING, 0, Text("zeta")), 0) << "an insertion goes where it is asked";
}

TEST_F(ComboBoxTest, TheFieldTakesItsFontsHeightAndTheRestIsTheDroppedLists)
{
    RECT rect{};
    GetWindowRect(combo_, &rect);
    // The combo was created 100 pixels high, but its window takes just the field's 21. The height
    // asked for is kept in the view for the dropped list.
    EXPECT_EQ(rect.bottom - rect.top, 21);
    EXPECT_EQ(tarnwick::user::GetComboView(combo_).droppedHeight, 100);
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionAndEachMoveNotifies)
{
    // The list shows five strings, and a page moves by one less, so that a string of the old page
    // stays in view: 0 to 4, then 4 to 8. From 10 the step would reach 14 and is held at 11; from
    // 3 it would reach -1 and is held at 0.
    const struct {
        const char* what;
        int start; // -1: none selected
        UINT key;
        unsigned modifiers;
        int expected;
    } cases[] = {
        {"Down with none selected takes the first", -1, VK_DOWN, 0, 0},
        {"Up with none selected takes the first", -1, VK_UP, 0, 0},
        {"Down", 3, VK_DOWN, 0, 4},
        {"Right as Down", 3, VK_RIGHT, 0, 4},
        {"Up", 3, VK_UP, 0, 2},
        {"Left as Up", 3, VK_LEFT, 0, 2},
        {"Up at the first stays", 0, VK_UP, 0, 0},
        {"Down at the last stays", 11, VK_DOWN, 0, 11},
        {"Home", 6, VK_HOME, 0, 0},
        {"End", 2, VK_END, 0, 11},
        {"Page Down to the page's last", 0, VK_NEXT, 0, 4},
        {"Page Down a page further", 4, VK_NEXT, 0, 8},
        {"Page Down stops at the last", 10, VK_NEXT, 0, 11},
        {"Page Up stops at the first", 3, VK_PRIOR, 0, 0},
    };
    Fill();
    // Keys go to the window with the focus. Taking it notifies the parent as well, which the
    // clearing inside the loop discards.
    SetFocus(combo_);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // A start of -1 becomes WPARAM(-1), which clears the selection. CB_SETCURSEL sends no
        // notification, so it does not count as a move.
        Send(CB_SETCURSEL, WPARAM(each.start));
        codes_.clear();
        tarnwick::input::PressKey(each.key, each.modifiers);
        Drain();
        EXPECT_EQ(Send(CB_GETCURSEL), each.expected == -1 ? CB_ERR : each.expected);
        // Going from -1 to 0 is a move and notifies; staying at 0 or at 11 is not and must be
        // silent.
        const bool moved = each.expected != each.start;
        EXPECT_EQ(codes_.size(), moved ? 1u : 0u);
        EXPECT_TRUE(!moved || codes_.front() == CBN_SELCHANGE);
        // With the list closed, these keys change the selection without dropping it.
        EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
    }
}

TEST_F(ComboBoxTest, ALetterSelectsTheNextStringItStarts)
{
    Fill();
    SetFocus(combo_);
    // Starting on Windows, the search begins at index 1. The strings starting with 'l' stand at 1,
    // 3, 7 and 10, and each letter looks from the one after the current selection.
    Send(CB_SETCURSEL, 0);
    codes_.clear();
    const struct {
        char typed;
        // Each row waits two seconds, so the table covers letters typed apart, not several typed
        // quickly as one word.
        DWORD pause; // milliseconds before the letter
        int expected;
    } steps[] = {
        {'l', 2000, 1},  // Linux
        {'L', 2000, 3},  // Lemon, letter case not counting
        {'l', 2000, 7},  // Lustre
        {'l', 2000, 10}, // Lima
        {'l', 2000, 1},  // round past the end to Linux
        {'q', 2000, 1},  // no string starts with q: the selection stays
        {'z', 2000, 11},
    };
    int moves = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(1, step.typed));
        LetTimePass(step.pause);
        // Read from the combo before typing, so that a letter that finds nothing adds no expected
        // notification.
        const int before = int(Send(CB_GETCURSEL));
        tarnwick::input::TypeText(std::string(1, step.typed));
        Drain();
        EXPECT_EQ(Send(CB_GETCURSEL), step.expected);
        moves += step.expected != before ? 1 : 0;
    }
    // Six of the seven letters move the selection, 'q' being the exception, so six codes are
    // expected and nothing else.
    EXPECT_EQ(codes_, std::vector<WORD>(std::size_t(moves), CBN_SELCHANGE));
}

TEST_F(ComboBoxTest, AltDownF4AndClicksDropAndCloseTheList)
{
    Fill(3);
    const struct {
        const char* what;
        UINT key; // 0: a click
        unsigned modifiers;
    } toggles[] = {
        {"Alt+Down", VK_DOWN, kAlt},
        {"Alt+Up", VK_UP, kAlt},
        {"F4", VK_F4, 0},
        {"a click", 0, 0},
    };
    // The focus is taken before the loop, so that the click row does not bring a CBN_SETFOCUS of
    // its own.
    SetFocus(combo_);
    for (const auto& each : toggles) {
        SCOPED_TRACE(each.what);
        // The same input drops the list and then closes it, so each row leaves the list closed for
        // the next one.
        for (const BOOL dropped : {TRUE, FALSE}) {
            codes_.clear();
            if (each.key == 0)
                tarnwick::input::ClickCenter(combo_);
            else
                tarnwick::input::PressKey(each.key, each.modifiers);
            Drain();
            EXPECT_EQ(Send(CB_GETDROPPEDSTATE), dropped);
            EXPECT_EQ(tarnwick::user::GetComboView(combo_).dropped, dropped != FALSE);
            // Closing by the toggle counts as accepting, hence CBN_SELENDOK. There is no
            // CBN_SELCHANGE, because nothing moved the selection while the list was down.
            const std::vector<WORD> expected = dropped ? std::vector<WORD>{CBN_DROPDOWN} : std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP};
            EXPECT_EQ(codes_, expected);
        }
    }
}

TEST_F(ComboBoxTest, LosingTheFocusClosesTheListAsACancel)
{
    Fill(3);
    tarnwick::input::ClickCenter(combo_);
    Drain();
    EXPECT_EQ(codes_, (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN})) << "a click takes the focus, then drops";
    codes_.clear();
    // The notifications are sent from within SetFocus, so they can be checked without draining the
    // queue. The list must be closed before CBN_KILLFOCUS goes out.
    SetFocus(parent_);
    EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
    EXPECT_EQ(codes_, (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, AChoiceInTheDisplaysListSelectsNotifiesAndCloses)
{
    Fill(3);
    Send(CB_SETCURSEL, 0);
    // Dropped before the recorder starts watching, so that CBN_DROPDOWN stays out of the expected
    // sequence.
    Send(CB_SHOWDROPDOWN, TRUE);
    MessageRecorder recorder;
    recorder.Watch(parent_, "parent");
    tarnwick::user::ChooseComboFromDisplay(combo_, 2);
    // Builds the WM_COMMAND that the combo should send: its id in the low word, the code in the
    // high word and its own handle in lParam. The flags have both parameters compared, not just
    // the message.
    const auto command = [this](WORD code) {
        return tarnwick::test::ExpectedMessage{"parent", WM_COMMAND, kSent | kWParam | kLParam, 0,
                                               MAKEWPARAM(kCombo, code), reinterpret_cast<LPARAM>(combo_)};
    };
    EXPECT_TRUE(ExpectSequence(recorder.Log(), {command(CBN_SELCHANGE), command(CBN_SELENDOK), command(CBN_CLOSEUP)}));
    EXPECT_EQ(Send(CB_GETCURSEL), 2);
    EXPECT_EQ(WindowText(), "macOS");

    // Choosing the string already selected closes the list with no change to tell.
    Send(CB_SHOWDROPDOWN, TRUE);
    codes_.clear();
    // Index 2 is already selected, so CBN_SELCHANGE is missing while the accept and the close
    // still come.
    tarnwick::user::ChooseComboFromDisplay(combo_, 2);
    EXPECT_EQ(codes_, (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP}));

    // The display's list closing by itself is a cancel; out of range is no choice.
    Send(CB_SHOWDROPDOWN, TRUE);
    codes_.clear();
    // The combo has indices 0 to 2. The codes checked below cover this call and the next together,
    // so choosing 3 must add neither a change nor an accept.
    tarnwick::user::ChooseComboFromDisplay(combo_, 3);
    tarnwick::user::DropComboFromDisplay(combo_, false);
    EXPECT_EQ(codes_, (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(Send(CB_GETCURSEL), 2);
}

namespace {

struct DialogRun {
    std::vector<int> commands; // BN_CLICKED ids
    std::vector<WORD> comboCodes;
};

// ComboDialogProc uses this without a null check, so a fixture has to set it before the dialog
// runs.
DialogRun* g_run = nullptr;

// Keeps the combo's codes apart from the button commands, and ends the dialog with the id of OK or
// Cancel, which becomes the result of Run().
INT_PTR ComboDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const char* each : {"Windows", "Linux", "macOS"})
            SendMessageA(GetDlgItem(dialog, kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(each));
        // Selecting by message notifies nothing, so the stored codes begin with the focus and not
        // with this set-up.
        SendMessageA(GetDlgItem(dialog, kCombo), CB_SETCURSEL, 0, 0);
        // TRUE lets the dialog manager give the focus to the first tab stop, which is the combo.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCombo) {
            g_run->comboCodes.push_back(HIWORD(wParam));
            return TRUE;
        }
        g_run->commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The order of the items is the tab order: the label has no WS_TABSTOP, so the combo comes first
// and OK second. The combo's height of 60 is for the dropped list and not for its field.
DialogTemplate ComboTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.caption = "Check";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    dialog.items = {
        {-1, "Static", "&Check for:", 7, 9, 40, 8, WS_VISIBLE, 0},
        {kCombo, "ComboBox", "", 50, 7, 90, 60, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
        {IDOK, "Button", "OK", 143, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, "Button", "Cancel", 143, 25, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    };
    return dialog;
}

class ComboDialogTest : public tarnwick::test::WindowTest {
protected:
    ComboDialogTest() { g_run = &run_; }
    ~ComboDialogTest() override { g_run = nullptr; }

    // Blocks until the dialog ends. The driver's steps, queued before, run while it is up.
    INT_PTR Run()
    {
        const DialogTemplate dialog = ComboTemplate();
        return DialogBoxIndirectParamA(nullptr, &dialog, nullptr, ComboDialogProc, 0);
    }

    DialogRun run_;
};

} // namespace

TEST_F(ComboDialogTest, EscapeAndReturnCloseADroppedListBeforeTheyReachTheDialog)
{
    // Makes a step that checks the list's state. The expected value is copied into the step,
    // because the step runs later, inside Run(). The dialog's handle is not known when the step is
    // made, so the combo is looked up through the active window.
    const auto dropped = [](BOOL expected) {
        return [expected] {
            const HWND combo = GetDlgItem(GetActiveWindow(), kCombo);
            EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), expected);
        };
    };
    driver_.Then("the combo, first tab stop, has the focus", [] {
        const HWND combo = GetDlgItem(GetActiveWindow(), kCombo);
        EXPECT_EQ(GetFocus(), combo);
        RECT rect{};
        GetWindowRect(combo, &rect);
        EXPECT_EQ(rect.bottom - rect.top, 21) << "the template's height is the dropped list's";
    });
    driver_.Key(VK_DOWN, kAlt).Then("dropped", dropped(TRUE));
    // Down changes the selection, then Escape closes the list as a cancel. Had Escape reached the
    // dialog, it would have ended with IDCANCEL and the later steps would have had no dialog.
    driver_.Key(VK_DOWN).Key(VK_ESCAPE).Then("ESC closed the list and left the dialog open", dropped(FALSE));
    driver_.Key(VK_F4).Key(VK_DOWN).Key(VK_RETURN).Then("RETURN closed the list", dropped(FALSE));
    // The list is closed now, so this Return goes to the default button and ends the dialog.
    driver_.Key(VK_RETURN);
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(run_.commands, std::vector<int>{IDOK}) << "only the last RETURN pressed the default button";
    // The focus comes from the dialog opening. Alt+Down, Down and Escape give the next four codes,
    // F4, Down and Return the four after them, and the dialog's end takes the focus away.
    EXPECT_EQ(run_.comboCodes, (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP,
                                                  CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboDialogTest, TabLeavesTheComboAndAClickChoosesWithKeys)
{
    driver_.Key(VK_TAB).Then("Tab went on to OK", [] {
        EXPECT_EQ(GetFocus(), GetDlgItem(GetActiveWindow(), IDOK));
    });
    // The click takes the focus back from OK and drops the list, End goes to index 2, and Return
    // closes the list. Had Return reached the dialog, the result would have been IDOK instead of
    // the IDCANCEL expected below.
    driver_.Click(kCombo).Key(VK_END).Key(VK_RETURN).Then("the click and the keys chose the last string", [] {
        const HWND combo = GetDlgItem(GetActiveWindow(), kCombo);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    });
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
}
