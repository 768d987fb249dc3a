/*
 * Drives the results list of a real dialog through label edits and checks three things: the rows
 * it shows, the message boxes it raises and the files left on disk. Calls on the driver, and the
 * helpers built on them, queue steps that are played when the dialog runs. A test therefore first
 * lays out its whole script, then calls Run, and only then compares what was collected. Checks
 * that must see the dialog while it is open go into queued Then steps. Strings and vectors filled
 * by such steps hold nothing useful before the run.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/user/clipboard.h"
#include "tests/support/MessageSequence.h"

#include <algorithm>
#include <filesystem>
#include <map>

using tarnwick::input::kControl;
using tarnwick::input::kShift;
using tarnwick::test::ExpectSequence;
using tarnwick::test::kNotifyCode;
using tarnwick::test::kPosted;
using tarnwick::test::kSent;
using tarnwick::test::MessageRecorder;
using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

namespace {

// The message for a name holding a character Windows refuses, naming the one found.
std::string RefusedMessage(char found)
{
    // The text is compared byte for byte with the box, double spaces included. For ':' the second
    // paragraph begins "This name holds the character :."
    return std::string("Filenames cannot contain: < > : \" / \\ | ? * or control characters.\n\nThis name holds the character ")
         + found + ".  Please remove it.  The file has not been renamed.";
}

// Starts each test with three files whose names are 19, 20 and 19 bytes long, searched with a
// limit of 10, so that each is listed as over the limit. The contents differ so that a file can be
// recognised after its name has changed.
class RenameTest : public TarnwickTest {
protected:
    // The search and the copy of its rows are queued here, ahead of anything the test body queues.
    // The files are created at once, and so is whatever a test adds to the tree directly before
    // Run.
    RenameTest()
    {
        tree_.AddFile("first long name.txt", "1");
        tree_.AddFile("second long name.txt", "2");
        tree_.AddFile("third long name.txt", "3");
        Search(tree_.path(), "10");
        KeepRows(listed_);
    }

    // Opens the editor on a row with a click and F2.
    void Edit(int row, unsigned modifiers = tarnwick::input::kNoModifiers)
    {
        // The click comes first because the key acts on the list's focused row.
        ClickRow(row);
        driver_.Key(VK_F2, modifiers);
    }

    // Checks the focused row as well as the editor, since an open editor alone does not tell which
    // row it belongs to.
    void ExpectEditorOn(int row)
    {
        driver_.Then("the editor is open on row " + std::to_string(row), [row] {
            const HWND list = Item(IDC_RESULTS);
            EXPECT_NE(tarnwick::user::GetListEditor(list), nullptr);
            EXPECT_EQ(tarnwick::user::GetListFocusRow(list), row);
        });
    }

    // After a name that was not taken: the editor is open on the row again holding what was
    // typed, the caret where it says; ESC then leaves the old name.
    void ExpectTypedTextBack(int row, const std::string& text, int caret)
    {
        // The values are captured by copy because the step runs long after this helper has
        // returned.
        driver_.Then("the editor is back on row " + std::to_string(row) + " with " + text, [row, text, caret] {
            const HWND list = Item(IDC_RESULTS);
            const HWND editor = tarnwick::user::GetListEditor(list);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(tarnwick::user::GetListFocusRow(list), row);
            EXPECT_EQ(Text(editor), text);
            DWORD start = 0;
            DWORD end = 0;
            // Equal start and end mean a bare caret with nothing selected, so further typing would
            // insert at that place instead of replacing the name.
            SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, DWORD(caret));
            EXPECT_EQ(end, DWORD(caret));
        });
        // Closing the editor here lets a loop queue the next case on the same row, starting from
        // the old name.
        driver_.Key(VK_ESCAPE);
        ExpectNoEditor();
    }

    // Queued like the other expectations, so it judges the moment between the steps around it, not
    // the end of the run.
    void ExpectNoEditor()
    {
        driver_.Then("no editor is open", [] { EXPECT_EQ(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), nullptr); });
    }

    // The rows as the first search showed them, filled during the run. Read it after Run or inside
    // a queued step; while steps are still being queued it is empty.
    std::vector<Row> listed_;
};

} // namespace

// Three edits are chained from a single F2: Return on row 0 opens row 1, and Return on row 1 opens
// row 2. Row 2 is the last, so Return there leaves no editor open.
TEST_F(RenameTest, ReturnRenamesAndMovesTheEditorToTheNextRow)
{
    // Declared before the steps that fill it, and must live until Run has returned.
    std::vector<Row> rows;
    Edit(0);
    driver_.Type("a.txt").Key(VK_RETURN);
    ExpectEditorOn(1);
    driver_.Type("bb.txt").Key(VK_RETURN);
    ExpectEditorOn(2);
    driver_.Type("ccc.txt").Key(VK_RETURN);
    ExpectNoEditor();
    KeepRows(rows);
    Run();
    ASSERT_EQ(listed_.size(), 3u);
    // The second field is the new name's length in bytes: 5, 6 and 7, each within the limit of 10.
    const std::vector<Row> expected = {{"a.txt", "5", Folder()}, {"bb.txt", "6", Folder()}, {"ccc.txt", "7", Folder()}};
    EXPECT_EQ(rows, expected) << "renamed rows stay, though no longer over the limit";
    // Each file keeps its content under its new name.
    const std::map<std::string, std::string> content = {
        {"first long name.txt", "1"}, {"second long name.txt", "2"}, {"third long name.txt", "3"}};
    // The content is looked up by the old name, so the check does not depend on the order in which
    // the search listed the files.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(tree_.Exists(listed_[i].name));
        EXPECT_EQ(tree_.ReadFile(expected[i].name), content.at(listed_[i].name));
    }
    EXPECT_TRUE(driver_.MessageBoxes().empty());
}

// The next editor opens only after the list has stored the label and closed its editor.
TEST_F(RenameTest, ReturnEndsTheEditClosesTheEditorAndOnlyThenOpensTheNextRow)
{
    // Queued steps hold this by reference, so it has to outlive Run.
    MessageRecorder recorder;
    Edit(0);
    // Watching has to be a queued step placed after the edit begins, because the editor window
    // does not exist before then.
    driver_.Then("watch the dialog and its editor", [&recorder] {
        recorder.Watch(Dialog(), "dialog");
        recorder.Watch(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), "editor");
    });
    driver_.Type("a.txt").Key(VK_RETURN);
    ExpectEditorOn(1);
    driver_.Then("the chain ran in order", [&recorder] {
        // The third entry is a posted message: it waits in the queue until the handling of the end
        // of the edit has returned. Opening the next editor straight from that notification would
        // put the begin notification ahead of the old editor's destruction.
        EXPECT_TRUE(ExpectSequence(recorder.Log(), {
            {"dialog", WM_NOTIFY, kSent | kNotifyCode, LVN_ENDLABELEDITA},
            {"editor", WM_DESTROY, kSent},
            {"dialog", WM_APP, kPosted},
            {"dialog", WM_NOTIFY, kSent | kNotifyCode, LVN_BEGINLABELEDITA},
        }));
    });
    // Ends the edit on row 1 without renaming that file.
    driver_.Key(VK_ESCAPE);
    Run();
    EXPECT_TRUE(tree_.Exists("a.txt"));
}

// Return would have accepted the same typed name; ESC has to leave both the row and the file as
// they were.
TEST_F(RenameTest, EscapeRenamesNothing)
{
    std::vector<Row> rows;
    Edit(0);
    driver_.Type("other.txt").Key(VK_ESCAPE);
    ExpectNoEditor();
    KeepRows(rows);
    Run();
    EXPECT_EQ(rows, listed_);
    EXPECT_TRUE(tree_.Exists(listed_[0].name));
    EXPECT_FALSE(tree_.Exists("other.txt"));
}

// Every character is tried in one dialog, so this also shows that a refusal leaves the list fit
// for another edit.
TEST_F(RenameTest, EachRefusedCharacterIsRefusedWithItsMessage)
{
    const std::string refused = "<>:\"/\\|?*";
    std::vector<Row> rows;
    std::vector<std::string> expected;
    for (char ch : refused) {
        expected.push_back(RefusedMessage(ch));
        Edit(0);
        driver_.Type(std::string("bad") + ch + "name").Key(VK_RETURN).AnswerMessageBox();
        // The caret stands just before the offending character: "bad" takes offsets 0 to 2, so the
        // character is at offset 3.
        ExpectTypedTextBack(0, std::string("bad") + ch + "name", 3);
    }
    KeepRows(rows);
    Run();
    // Comparing the whole list also proves that each attempt raised exactly one box, in the order
    // typed.
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(rows, listed_);
    for (const auto& row : listed_)
        EXPECT_TRUE(tree_.Exists(row.name));
}

// These names pass the check on characters and fail at the rename itself, so the message gives a
// reason and the caret returns to the end of the text.
TEST_F(RenameTest, FailedRenamesSayUnableAndWhyAndChangeNothing)
{
    // The folder path and this name together make MAX_PATH bytes even before a separator is
    // counted. This relies on the tree's path being shorter than MAX_PATH, as the subtraction is
    // unsigned.
    const std::string overLong(MAX_PATH - tree_.path().size(), 'n');
    struct Case {
        const char* name;
        std::string newName;
        const char* reason;
    };
    const Case cases[] = {
        {"a name already taken", "taken.txt", "A file of that name already exists."},
        {"an empty name", "", "The file system does not accept that name."},
        {"a new path over 4095 bytes", overLong, "The name is too long for this file system."},
        {"a name over 255 bytes", std::string(256, 'n'), "The name is too long for this file system."},
    };
    // Created before Run, so it is there when the search happens, but its 9 bytes are within the
    // limit of 10. It therefore does not appear as a fourth row.
    tree_.AddFile("taken.txt", "taken");
    std::vector<Row> rows;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        Edit(0);
        // Typing an empty string would press no key and leave the old name in place. The name is
        // selected when the editor opens, so Delete clears it.
        if (c.newName.empty())
            driver_.Key(VK_DELETE);
        else
            driver_.Type(c.newName);
        driver_.Key(VK_RETURN).AnswerMessageBox();
        // The caret is at the end: 0 for the empty name, 9 for "taken.txt", 256 for the longest
        // plain name.
        ExpectTypedTextBack(0, c.newName, int(c.newName.size()));
        expected.push_back(std::string("Unable to rename file\n\n") + c.reason);
    }
    KeepRows(rows);
    Run();
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(rows, listed_);
    // The taken name's own file must keep its content, which shows that the failed rename did not
    // replace it.
    EXPECT_EQ(tree_.ReadFile("taken.txt"), "taken");
    for (const auto& row : listed_)
        EXPECT_TRUE(tree_.Exists(row.name));
}

// Covers two rules with different carets. A trailing dot or space puts the caret before it, so
// "name." gives 4. A device name puts it at the end, so "nul.txt" gives 7.
TEST_F(RenameTest, NamesWindowsWouldChangeOrTakeForADeviceAreRefusedBeforeAnything)
{
    const char* const kTrailing = "Filenames cannot end in a dot or a space.\n\nPlease remove it.  The file has not been renamed.";
    const char* const kDevice = "Filenames cannot be a device name: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9.\n\n"
                                "Please choose another name.  The file has not been renamed.";
    struct Case {
        std::string newName;
        const char* message;
        int caret;
    };
    // The device cases mix upper and lower case and add extensions: "Com1.tar.gz" is refused for
    // the part before its first dot.
    const Case cases[] = {
        {"name.", kTrailing, 4}, {"name ", kTrailing, 4}, {"CON", kDevice, 3},
        {"nul.txt", kDevice, 7}, {"Com1.tar.gz", kDevice, 11}, {"lpt9", kDevice, 4},
    };
    std::vector<Row> rows;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        Edit(0);
        driver_.Type(c.newName).Key(VK_RETURN).AnswerMessageBox();
        ExpectTypedTextBack(0, c.newName, c.caret);
        expected.push_back(c.message);
    }
    KeepRows(rows);
    Run();
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(rows, listed_);
    for (const auto& c : cases)
        EXPECT_FALSE(tree_.Exists(c.newName)) << c.newName;
}

// The file is removed in a queued step after the search, so its row is still listed when F2 is
// pressed. Removing it before Run would leave no such row to edit.
TEST_F(RenameTest, AFileGoneSinceTheSearchCannotBeRenamed)
{
    ClickRow(0);
    driver_.Then("remove the file", [&] { std::filesystem::remove(tree_.path(listed_[0].name)); })
        .Key(VK_F2)
        .Type("new.txt")
        .Key(VK_RETURN)
        .AnswerMessageBox();
    ExpectTypedTextBack(0, "new.txt", 7);
    Run();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to rename file\n\nThe file is no longer there."});
    EXPECT_FALSE(tree_.Exists("new.txt"));
}

// Return on an untouched name must not run into the "already exists" refusal, although a file of
// that name is there: it is the file itself.
TEST_F(RenameTest, AnUnchangedNameIsAcceptedAndTheEditorMovesOn)
{
    Edit(0);
    driver_.Key(VK_RETURN);
    ExpectEditorOn(1);
    driver_.Key(VK_ESCAPE);
    Run();
    EXPECT_TRUE(driver_.MessageBoxes().empty());
    EXPECT_TRUE(tree_.Exists(listed_[0].name));
}

// Tries both keys, plain and with a modifier, each from the same starting row.
TEST_F(RenameTest, ReturnOrF2WithAnyModifierStartsAnEdit)
{
    struct Case {
        UINT key;
        unsigned modifiers;
    };
    const Case cases[] = {{VK_F2, 0}, {VK_RETURN, 0}, {VK_F2, kShift}, {VK_RETURN, kControl}};
    ClickRow(0);
    for (const auto& c : cases) {
        // Home goes to row 0 and Down to row 1, so each case starts on row 1 wherever the one
        // before left the focus.
        driver_.Key(VK_HOME).Key(VK_DOWN);
        driver_.Key(c.key, c.modifiers);
        ExpectEditorOn(1);
        driver_.Key(VK_ESCAPE);
    }
    Run();
}

TEST_F(RenameTest, ReturnWithNoFocusedRowOpensNoEditor)
{
    // With its items deleted the list has no row to focus, yet it still receives the key because
    // it holds the keyboard focus.
    driver_.Then("give the list the focus without a focused row", [] {
        const HWND list = Item(IDC_RESULTS);
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        SetFocus(list);
    });
    driver_.Key(VK_F2);
    ExpectNoEditor();
    Run();
}

TEST_F(RenameTest, ClickingTheSelectedRowsNameOpensTheEditorOnceTheDoubleClickTimeHasPassed)
{
    // The first click selects the row; the second falls on a row already selected and asks for the
    // edit. Until the double-click time is over, that click could still turn out to be half of a
    // double click, so no editor may be open yet.
    ClickRow(2);
    ClickRow(2);
    ExpectNoEditor();
    driver_.Pause(GetDoubleClickTime());
    ExpectEditorOn(2);
    driver_.Key(VK_ESCAPE);
    Run();
}

// The click elsewhere ends the edit as Return would, but without moving the editor to the next
// row.
TEST_F(RenameTest, AClickOnAnotherRowWhileEditingAcceptsTheEditAndOpensNoOtherEditor)
{
    Edit(0);
    driver_.Type("clicked away.txt");
    ClickRow(1);
    // Waits as long as a delayed editor would need to appear. Checking at once would pass even if
    // the click had started one.
    driver_.Pause(GetDoubleClickTime());
    driver_.Then("row 1 is focused, with no editor", [] {
        const HWND list = Item(IDC_RESULTS);
        EXPECT_EQ(tarnwick::user::GetListEditor(list), nullptr);
        EXPECT_EQ(tarnwick::user::GetListFocusRow(list), 1);
    });
    Run();
    EXPECT_TRUE(tree_.Exists("clicked away.txt"));
    EXPECT_FALSE(tree_.Exists(listed_.at(0).name));
}

TEST_F(RenameTest, CtrlCOnTheListCopiesTheSelectedRowsFullPaths)
{
    std::string copied;
    ClickRow(0);
    // Shift extends the selection from row 0 to row 1, leaving row 2 out of the copied text.
    ClickRow(1, kShift);
    driver_.Key('C', kControl);
    // The fallback text tells a clipboard without text apart from one holding an empty string.
    driver_.Then("read the clipboard", [&] { copied = tarnwick::user::ClipboardTextFor(nullptr).value_or("<none>"); });
    ExpectNoEditor();
    Run();
    ASSERT_EQ(listed_.size(), 3u);
    // Paths are separated by one newline, with none after the last.
    EXPECT_EQ(copied, listed_[0].folder + listed_[0].name + "\n" + listed_[1].folder + listed_[1].name);
}

// While a name is typed its Length follows it, byte by byte of the code page, red while the
// name is over the limit; ESC brings back the old figure, and a rename leaves the new one.
TEST_F(RenameTest, TheLengthFollowsTheTypedNameInRedWhileOverTheLimit)
{
    struct Step {
        const char* typed; // typed over the whole name, or null for ESC
        const char* length;
        bool red;
    };
    // In UTF-8 each of these ideographs takes 3 bytes. "日本語.txt" is 9 + 4 = 13, over the limit of
    // 10, while "日本.txt" is 6 + 4 = 10, exactly at it and so not red. ESC returns to the 19 bytes
    // of the old name.
    const Step steps[] = {
        {"", "0", false},
        {"日本語.txt", "13", true},
        {"日本.txt", "10", false},
        {"x", "1", false},
        {nullptr, "19", true},
    };
    // Reads row 0: column 1 is the Length and column 0 the name. CLR_DEFAULT means the cell has no
    // colour of its own, so the test is for any other colour, not for a particular red.
    const auto expectLength = [this](const std::string& length, bool red, const std::string& after) {
        driver_.Then("the Length after " + after, [length, red, after] {
            const HWND list = Item(IDC_RESULTS);
            EXPECT_EQ(tarnwick::user::GetListCellText(list, 0, 1), length) << after;
            EXPECT_EQ(tarnwick::user::GetListCellTextColor(list, 0, 1) != CLR_DEFAULT, red) << after;
            EXPECT_EQ(tarnwick::user::GetListCellTextColor(list, 0, 0), CLR_DEFAULT) << "only the Length is coloured";
        });
    };
    expectLength("19", true, "the search");
    Edit(0);
    for (const Step& step : steps) {
        if (step.typed == nullptr) {
            driver_.Key(VK_ESCAPE);
        } else {
            // Only a freshly opened editor has its text selected. Later steps continue in the same
            // editor, so the text is selected again before it is replaced.
            driver_.Key('A', kControl);
            if (*step.typed == '\0')
                driver_.Key(VK_DELETE);
            else
                driver_.Type(step.typed);
        }
        expectLength(step.length, step.red, step.typed != nullptr ? std::string("typing ") + step.typed : "ESC");
    }
    // The ESC step closed the editor, so the accepted rename needs a new edit.
    Edit(0);
    driver_.Type("a.txt").Key(VK_RETURN);
    expectLength("5", false, "the rename");
    ExpectEditorOn(1);
    // Renaming row 0 must not take the colour from a neighbour whose name is still too long.
    driver_.Then("the next row is still over the limit", [] {
        EXPECT_NE(tarnwick::user::GetListCellTextColor(Item(IDC_RESULTS), 1, 1), CLR_DEFAULT);
    });
    driver_.Key(VK_ESCAPE);
    Run();
    EXPECT_TRUE(tree_.Exists("a.txt"));
}

// A click on GO! takes the typed name before it searches. Every other way out of the editor
// does the same: the name is renamed (or refused, with its message and the editor back) before
// the button, the key or the close box does anything else, and a refused name stops it there.
TEST_F(RenameTest, LeavingTheEditorAnyWayTakesTheTypedNameFirst)
{
    // The ways differ in what must follow an accepted name: a search, the folder chooser, a focus
    // move, the help or the end of the dialog.
    enum class Way { ClickGo, AltG, AltB, Tab, F1, CloseBox };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"a click on GO!", Way::ClickGo}, {"Alt+G", Way::AltG}, {"Alt+B", Way::AltB},
        {"Tab", Way::Tab},                {"F1", Way::F1},      {"the close box", Way::CloseBox},
    };
    // No desktop opener: the help shows its text in a box.
    const tarnwick::test::TempTree noOpener;
    const tarnwick::test::ScopedEnvironment path("PATH", noOpener.path().c_str());
    bool first = true;
    for (const auto& c : cases) {
        // Each way is tried with a good and a refused name, each pair in a dialog run of its own.
        for (const bool accepted : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (accepted ? ", a good name" : ", a refused name"));
            // The fixture has queued the first dialog's search.
            if (!first)
                Search(tree_.path(), "10");
            first = false;
            const std::string typed = accepted ? "a.txt" : "a:b.txt";
            // The driver's boxes add up over the runs of this test, so those from this index on
            // belong to the current case.
            const std::size_t boxesBefore = driver_.MessageBoxes().size();
            // A file that a new search would list, to tell whether one ran.
            driver_.Then("add a file after the search", [this] { tree_.AddFile("fourth long name.txt"); });
            Edit(0);
            driver_.Type(typed);
            // Looks at the disk in the middle of the run. A check after Run could not tell a
            // rename made before the chooser or help opened from one made after it closed.
            const auto renamedByNow = [this, accepted](const char* when) {
                driver_.Then(std::string("the name was taken ") + when, [this, accepted, when] {
                    EXPECT_EQ(tree_.Exists("a.txt"), accepted) << when;
                    EXPECT_NE(tree_.Exists(listed_[0].name), accepted) << when;
                });
            };
            bool searched = false;
            bool closed = false;
            // The extra steps are queued for accepted names only. After a refusal the chooser, the
            // focus move and the help must not happen, so there is nothing to dismiss but the
            // message.
            switch (c.way) {
            case Way::ClickGo:
            case Way::AltG:
                if (c.way == Way::ClickGo)
                    driver_.Click(IDC_GO);
                else
                    driver_.Key('G', tarnwick::input::kAlt);
                searched = accepted;
                break;
            case Way::AltB:
                driver_.Key('B', tarnwick::input::kAlt);
                if (accepted) {
                    // While the chooser is in front, the results list cannot be found through
                    // Item, and that is taken as the sign that it is open.
                    driver_.Then("the chooser is open", [] { EXPECT_EQ(Item(IDC_RESULTS), nullptr); });
                    renamedByNow("while the chooser is open");
                    driver_.Key(VK_ESCAPE);
                }
                break;
            case Way::Tab:
                driver_.Key(VK_TAB);
                if (accepted) {
                    driver_.Then("the folder field has the focus", [] { EXPECT_EQ(GetFocus(), Item(IDC_FOLDER)); });
                    ExpectNoEditor();
                }
                break;
            case Way::F1:
                driver_.Key(VK_F1);
                if (accepted) {
                    renamedByNow("while the help shows");
                    driver_.AnswerMessageBox();
                }
                break;
            case Way::CloseBox:
                driver_.Close();
                closed = accepted;
                break;
            }
            if (!accepted) {
                driver_.AnswerMessageBox();
                // In "a:b.txt" the colon is at offset 1, so the caret comes back there.
                ExpectTypedTextBack(0, typed, 1);
            }
            std::vector<Row> rows;
            // An accepted close ends the dialog, leaving no list to read rows from.
            if (!closed)
                KeepRows(rows);
            if (closed) {
                // The queued close already ends this dialog, so it is shown directly and DoModal
                // returns once the close has gone through.
                CTarnwickDlg dialog;
                dialog.DoModal();
            } else {
                Run();
            }
            EXPECT_TRUE(driver_.Finished());

            EXPECT_EQ(tree_.Exists("a.txt"), accepted);
            EXPECT_NE(tree_.Exists(listed_[0].name), accepted);
            // A refused name must raise its own message and nothing more, an accepted one no box
            // at all, except that F1 shows the help in one.
            std::vector<std::string> boxes;
            for (std::size_t i = boxesBefore; i < driver_.MessageBoxes().size(); ++i)
                boxes.push_back(driver_.MessageBoxes()[i].text);
            if (!accepted)
                EXPECT_EQ(boxes, std::vector<std::string>{RefusedMessage(':')});
            else if (c.way == Way::F1)
                EXPECT_EQ(boxes.size(), 1u) << "the help's box";
            else
                EXPECT_EQ(boxes, std::vector<std::string>{});
            if (!closed) {
                // The extra file was added after the first search, so its row can only come from a
                // second one. That is expected for GO! and Alt+G with an accepted name.
                const bool listsTheNewFile = std::find_if(rows.begin(), rows.end(), [](const Row& row) {
                                                 return row.name == "fourth long name.txt";
                                             }) != rows.end();
                EXPECT_EQ(listsTheNewFile, searched);
            }

            // The next case starts from the first search's files.
            std::filesystem::remove(tree_.path("fourth long name.txt"));
            // Only an accepted case leaves "a.txt" behind. Its old name comes from the rows kept
            // in the first run, which later runs do not overwrite.
            if (tree_.Exists("a.txt"))
                std::filesystem::rename(tree_.path("a.txt"), tree_.path(listed_[0].name));
            driver_.ClearChanges();
        }
    }
}

// A name exactly as long as the limit is not over it: the caption's count drops, and the Length
// is not red; one byte more and it is over again.
TEST_F(RenameTest, ANameExactlyAsLongAsTheLimitIsNoLongerOverIt)
{
    // The cases run in one dialog and build on each other, each renaming the file the last one
    // left. The lengths are 10, 9, 11 and 10, so row 0 drops out of the count, returns to it and
    // drops out again.
    struct Case {
        std::string name;
        const char* caption;
        bool red;
    };
    const Case cases[] = {
        {"0123456789", " Found files: 3 (2 still over the limit) ", false},
        {"012345678", " Found files: 3 (2 still over the limit) ", false},
        {"0123456789a", " Found files: 3 (3 still over the limit) ", true},
        {"abcdefghij", " Found files: 3 (2 still over the limit) ", false},
    };
    driver_.Then("the caption after the search", [] {
        EXPECT_EQ(Text(Item(IDC_FOUND_FILES)), " Found files: 3 (3 still over the limit) ");
    });
    for (const auto& c : cases) {
        Edit(0);
        driver_.Type(c.name).Key(VK_RETURN);
        ExpectEditorOn(1);
        // Return moved the editor on to row 1; ESC keeps that name, so rows 1 and 2 stay over the
        // limit and account for the 2 in the caption.
        driver_.Key(VK_ESCAPE);
        driver_.Then("after renaming to " + c.name, [c] {
            EXPECT_EQ(Text(Item(IDC_FOUND_FILES)), c.caption) << c.name;
            EXPECT_EQ(tarnwick::user::GetListCellTextColor(Item(IDC_RESULTS), 0, 1) != CLR_DEFAULT, c.red) << c.name;
        });
    }
    Run();
    // The file ends under the last case's name, having gone through the other three.
    EXPECT_TRUE(tree_.Exists("abcdefghij"));
}
