// The keys of the results list after a search: where the keyboard starts, Ctrl+A, and the
// commands' keys, which act exactly when the row menu offers their commands.

#include "tests/app/TarnwickFixture.h"

#include "platform/user/clipboard.h"
#include "platform/user/menu.h"

using tarnwick::input::kControl;
using tarnwick::input::kShift;
using tarnwick::test::TarnwickTest;

namespace {

// Each test queues its steps on driver_ and then calls Run(), which plays them, so the EXPECT
// lines after Run() see the final values. The steps capture locals by reference, which must
// therefore outlive Run().
class ListKeysTest : public TarnwickTest {
protected:
    ListKeysTest()
    {
        // The names are 26, 27 and 26 characters long: all over a limit of 12 and all under one of
        // 200, so the limit alone decides whether the list holds three rows or none.
        tree_.AddFile("a first long file name.txt");
        tree_.AddFile("a second long file name.txt");
        tree_.AddFile("a third long file name.txt");
    }

    static HWND List() { return Item(IDC_RESULTS); }

    // Only queues the change of focus; it happens when Run() reaches this step, after those queued
    // before it.
    void FocusList()
    {
        driver_.Then("focus the list", [] { SetFocus(List()); });
    }
};

} // namespace

TEST_F(ListKeysTest, AfterASearchTheFirstRowHasTheFocusSoThatF2OrReturnRenamesIt)
{
    for (const UINT key : {UINT(VK_F2), UINT(VK_RETURN)}) {
        SCOPED_TRACE(key == VK_F2 ? "F2" : "RETURN");
        // No row has the index -2, so a step that never ran cannot pass for a focus on row 0.
        int focused = -2;
        bool selected = false;
        std::string edited;
        std::string first;
        Search(tree_.path(), "12");
        // Read before the Tab keys, so that the row's state is known to come from the search and
        // not from the keyboard reaching the list.
        driver_.Then("read the rows' state", [&] {
            focused = tarnwick::user::GetListFocusRow(List());
            selected = tarnwick::user::IsListRowSelected(List(), 0);
            first = tarnwick::user::GetListCellText(List(), 0, 0);
        });
        // As a person reaches the list from the limit field: Tab past GO!.
        driver_.Key(VK_TAB).Key(VK_TAB);
        driver_.Key(key);
        driver_.Then("read the editor", [&] {
            const HWND editor = tarnwick::user::GetListEditor(List());
            // An editor that opened without taking the focus yields the placeholder, which matches
            // no file name and so fails the comparison below.
            edited = editor != nullptr && GetFocus() == editor ? Text(editor) : "(no editor with the focus)";
        });
        // Cancels the edit, so the pass for RETURN starts from the same names as the pass for F2.
        driver_.Key(VK_ESCAPE);
        Run();
        EXPECT_EQ(focused, 0);
        EXPECT_TRUE(selected);
        EXPECT_EQ(edited, first) << "the editor opened on the first row and has the focus";
    }
}

TEST_F(ListKeysTest, CtrlASelectsEveryRowOfTheListAndTheTextOfAField)
{
    std::string copied;
    DWORD fieldSelection = 0;
    int focused = -2;
    Search(tree_.path(), "12");
    FocusList();
    driver_.Key('A', kControl).Then("read the focus", [&] { focused = tarnwick::user::GetListFocusRow(List()); });
    // The copied text stands in for the selection: each selected row should give one line holding
    // its full path.
    driver_.Key('C', kControl).Then("read the clipboard", [&] {
        copied = tarnwick::user::ClipboardTextFor(nullptr).value_or("(none)");
    });
    driver_.Then("focus the folder field", [] { SetFocus(Item(IDC_FOLDER)); });
    // END first drops any selection the field got with the focus, so a full selection afterwards
    // is the work of Ctrl+A.
    driver_.Key(VK_END).Key('A', kControl).Then("read its selection", [&] {
        // With null pointers EM_GETSEL packs the selection into its result: start in the low word,
        // end in the high word.
        fieldSelection = DWORD(SendMessageA(Item(IDC_FOLDER), EM_GETSEL, 0, 0));
    });
    Run();
    const std::vector<std::string> names{"a first long file name.txt", "a second long file name.txt", "a third long file name.txt"};
    // Counts separators plus one: two newlines between three rows give 3, while a newline after
    // the last row would give 4 and fail.
    int lines = 1;
    for (const char c : copied)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 3) << copied;
    for (const std::string& name : names)
        EXPECT_NE(copied.find(Folder() + name), std::string::npos) << name;
    EXPECT_EQ(focused, 0) << "the focus stays where it was";
    EXPECT_EQ(LOWORD(fieldSelection), 0);
    EXPECT_EQ(HIWORD(fieldSelection), tree_.path().size());
}

// Each command key acts when, and only when, the row menu offers its command.
TEST_F(ListKeysTest, ACommandKeyActsExactlyWhenTheMenuOffersItsCommand)
{
    struct Key {
        const char* name;
        UINT key;
        unsigned modifiers;
        // Compared whole, ampersand, tab and shortcut included; a text that differs at all leaves
        // `offered` false.
        const char* item; // the menu item's text
    };
    const Key keys[] = {
        {"Ctrl+S", 'S', kControl, "&Export list...\tCtrl+S"},
        {"Ctrl+Shift+S", 'S', kControl | kShift, "Shorten se&lected to the limit...\tCtrl+Shift+S"},
        {"Ctrl+Z", 'Z', kControl, "&Undo last renames\tCtrl+Z"},
        {"F2", VK_F2, 0, "&Rename\tF2"},
    };
    struct State {
        const char* name;
        const char* limit;
        bool clearRows; // no row focused or selected
    };
    const State states[] = {
        {"an empty list", "200", false},
        {"rows after a search", "12", false},
        {"rows with none focused or selected", "12", true},
    };
    for (const State& state : states) {
        // Each of the twelve pairs of state and key gets its own search and Run(), so what one key
        // did to the rows does not carry over to the next.
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(state.name) + ", " + key.name);
            bool offered = false;
            bool acted = false;
            Search(tree_.path(), state.limit);
            FocusList();
            if (state.clearRows)
                driver_.Then("clear the rows' state", [] {
                    LVITEMA none{};
                    // The mask names both bits while `state` stays zero, which clears them; the
                    // index -1 applies this to every row.
                    none.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
                    SendMessageA(List(), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
                });
            driver_.Key(VK_APPS).Then("read the menu", [&] {
                tarnwick::user::MenuView view;
                // A failed ASSERT leaves only this step, not the test; the queued keys still
                // follow.
                ASSERT_TRUE(tarnwick::user::GetMenuView(tarnwick::user::GetOpenMenuWindow(), view));
                for (std::size_t i = 0; i < view.texts.size(); ++i)
                    if (view.texts[i] == key.item)
                        offered = view.enabled[i];
            });
            // Closes the menu first, so that the key under test reaches the list and not the menu.
            driver_.Key(VK_ESCAPE);
            driver_.Key(key.key, key.modifiers).Then("see what the key did", [&] {
                const HWND dialog = GetParent(List());
                // A dialog or message box of its own, or the editor.
                acted = GetActiveWindow() != dialog || tarnwick::user::GetListEditor(List()) != nullptr;
                // Pressed only if something opened, since otherwise ESC would go to the main
                // dialog. It cannot be queued beforehand because the outcome is known only here.
                if (acted)
                    tarnwick::input::PressKey(VK_ESCAPE);
            });
            Run();
            EXPECT_EQ(acted, offered);
        }
    }
}
