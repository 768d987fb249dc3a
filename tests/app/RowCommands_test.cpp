// A row's context menu through the real dialog: how it opens, and each of its commands.

#include "tests/app/TarnwickFixture.h"

#include "platform/kernel/detached.h"

#include "platform/user/clipboard.h"
#include "platform/user/menu.h"
#include "tests/support/ScopedEnvironment.h"

#include <functional>
#include <sys/stat.h>

using tarnwick::input::kShift;
using tarnwick::test::Row;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

// A folder name a shell would take for commands.
const char* const kHostileFolder = "it's \"$(touch pwned)\"; `touch pwned` x";

// Every test starts with the constructor's tree and its queued search, adds steps to the driver,
// and then calls Run(), which plays them through the dialog. Calls on driver_ before Run() only
// queue, so the checks inside a step run later than the lines around it.
class RowCommandsTest : public TarnwickTest {
protected:
    // The limit is 12 bytes and only longer names are listed. "a very long report name.txt" (27
    // bytes) and "another long file name.txt" (26) get rows, while "a very l.txt" is exactly 12
    // and gets none.
    RowCommandsTest()
    {
        tree_.AddFile("a very long report name.txt", "report");
        tree_.AddFile("a very l.txt", "already there");
        tree_.AddFolder(kHostileFolder);
        tree_.AddFile(std::string(kHostileFolder) + "/another long file name.txt", "other");
        Search(tree_.path(), "12");
    }

    // The row showing a name, looked up while the dialog is open.
    static int RowOf(const std::string& name)
    {
        // A row's index is valid only for the list as it stands, since a rename or a new search
        // can change it, so each step looks its row up again by the name shown at that moment.
        const std::vector<Row> rows = Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return int(i);
        // ADD_FAILURE records the failure without returning, which a function with a return value
        // needs, as the ASSERT_ macros work only in void functions. The caller then goes on with
        // row 0, so later failures in the same step may only follow from this one.
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    // Null when no menu is open, which the tests use to see that ESC closed it.
    static HWND MenuWindow() { return tarnwick::user::GetOpenMenuWindow(); }

public:
    // Queues a right click on a row's name.
    void RightClickRow(const std::string& name)
    {
        // The name is captured by value because the step runs in Run(), after this method and its
        // argument are gone.
        driver_.Then("right click " + name, [name] {
            const HWND list = Item(IDC_RESULTS);
            // LVM_GETITEMRECT reads in `left` which part of the row is wanted, and then overwrites
            // the whole rectangle with that part's bounds.
            RECT label{LVIR_LABEL, 0, 0, 0};
            ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, WPARAM(RowOf(name)), reinterpret_cast<LPARAM>(&label)));
            // Two pixels in from the left edge and halfway down hits the name itself, however
            // short it is.
            tarnwick::input::RightClick(list, {label.left + 2, (label.top + label.bottom) / 2});
        });
    }

    // Queues making a row the list's focused one, as the arrow keys would, and a key that asks
    // for its menu.
    void MenuByKey(const std::string& name, UINT key, unsigned modifiers)
    {
        driver_.Then("focus " + name, [name] {
            const HWND list = Item(IDC_RESULTS);
            SetFocus(list);
            LVITEMA state{};
            // The mask names the bits the message may change. A bit set in `state` but absent from
            // the mask would be ignored.
            state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            state.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, WPARAM(RowOf(name)), reinterpret_cast<LPARAM>(&state));
        });
        // Queued after the focus step, because a key goes to whatever has the focus, and the menu
        // must open for this row.
        driver_.Key(key, modifiers);
    }

protected:
    // Nothing is put between the two parts, so this relies on Folder() ending in a slash.
    std::string Path(const std::string& folder, const std::string& name) const { return Folder(folder) + name; }
};

} // namespace

// Queues all three ways of opening the menu into one run, each closed with ESC before the next,
// and expects the same focused row, texts and enabled states each time.
TEST_F(RowCommandsTest, TheMenuOpensByRightClickMenuKeyOrShiftF10OnTheRow)
{
    struct Case {
        const char* name;
        // The openers take the fixture by reference, while a TEST_F body is a class derived from
        // it. C++ does not allow a derived class to reach protected members through a base
        // reference, so RightClickRow and MenuByKey have to be public.
        std::function<void(RowCommandsTest&)> open;
    };
    const Case cases[] = {
        {"a right click", [](RowCommandsTest& t) { t.RightClickRow("a very long report name.txt"); }},
        {"the Menu key", [](RowCommandsTest& t) { t.MenuByKey("a very long report name.txt", VK_APPS, 0); }},
        {"Shift+F10", [](RowCommandsTest& t) { t.MenuByKey("a very long report name.txt", VK_F10, kShift); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        driver_.Then("look at the menu", [] {
            const HWND list = Item(IDC_RESULTS);
            EXPECT_EQ(tarnwick::user::GetListFocusRow(list), RowOf("a very long report name.txt"));
            EXPECT_TRUE(tarnwick::user::IsListRowSelected(list, RowOf("a very long report name.txt")));
            tarnwick::user::MenuView view;
            ASSERT_TRUE(tarnwick::user::GetMenuView(MenuWindow(), view));
            EXPECT_EQ(view.texts, (std::vector<std::string>{"&Rename\tF2", "&Shorten to the limit",
                                                             "Shorten se&lected to the limit...\tCtrl+Shift+S",
                                                             "Shorten &all to the limit...", "&Undo last renames\tCtrl+Z", "",
                                                             "&Copy full path", "&Open containing folder",
                                                             "Copy folders not rea&d", "", "&Export list...\tCtrl+S"}));
            // Goes position by position with the texts above: 5 and 9 are the separators, with
            // empty text and never enabled. Position 8, the copy of folders not read, is off
            // because every folder in this tree can be read. A command added to the menu shifts
            // both lists, and also the index 1 by which other tests find Shorten.
            EXPECT_EQ(view.enabled, (std::vector<bool>{true, true, true, true, true, false, true, true, false, false, true}));
        });
        driver_.Key(VK_ESCAPE);
        driver_.Then("the menu is gone and nothing changed", [] {
            EXPECT_EQ(MenuWindow(), nullptr);
            EXPECT_EQ(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), nullptr);
        });
    }
    Run();
    // The checks sit inside queued steps, so a run that ended early would skip them without a
    // failure. This shows that the steps were all played.
    EXPECT_TRUE(driver_.Finished());
    EXPECT_TRUE(tree_.Exists("a very long report name.txt"));
}

// Renames the 27-byte row to "short.txt" (9 bytes) through the menu, then opens the menu on the
// same row again, where Shorten must now be off.
TEST_F(RowCommandsTest, RenameOpensTheEditorAndARowWithinTheLimitCannotBeShortened)
{
    RightClickRow("a very long report name.txt");
    // "r" is the menu's access key for Rename, so it picks the command without a click.
    driver_.Type("r");
    driver_.Then("the editor is open on the row", [] {
        EXPECT_EQ(tarnwick::user::GetListFocusRow(Item(IDC_RESULTS)), RowOf("a very long report name.txt"));
        EXPECT_NE(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), nullptr);
    });
    // Ctrl+A selects the old name so that the typing replaces it. RETURN commits and may open the
    // next row's editor, which ESC leaves before the next right click.
    driver_.Key('A', tarnwick::input::kControl).Type("short.txt").Key(VK_RETURN).Key(VK_ESCAPE);
    RightClickRow("short.txt");
    driver_.Then("Shorten is greyed", [] {
        tarnwick::user::MenuView view;
        ASSERT_TRUE(tarnwick::user::GetMenuView(MenuWindow(), view));
        EXPECT_FALSE(view.enabled[1]);
    });
    // The access key of a greyed command must do nothing. ESC then closes the menu, which is still
    // open.
    driver_.Type("s").Key(VK_ESCAPE);
    driver_.Then("no editor opened", [] { EXPECT_EQ(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), nullptr); });
    Run();
    // The original content under the new name shows that the file itself was renamed, not a new
    // one made.
    EXPECT_EQ(tree_.ReadFile("short.txt"), "report");
}

// The suggestion fits the limit, never takes a name that is there, and is selected, so that
// RETURN renames the file to it.
TEST_F(RowCommandsTest, ShortenSuggestsAFreeNameWithinTheLimitSelectedAndReturnTakesIt)
{
    std::vector<Row> rows;
    RightClickRow("a very long report name.txt");
    driver_.Type("s");
    driver_.Then("the suggestion is in the editor, selected", [] {
        const HWND editor = tarnwick::user::GetListEditor(Item(IDC_RESULTS));
        ASSERT_NE(editor, nullptr);
        // The extension takes 4 of the 12 bytes, which leaves 8 for the stem: "a very l.txt". That
        // name is taken, so " (2)" uses 4 of the 8 and the stem shrinks to "a ve": 4 + 4 + 4 = 12.
        EXPECT_EQ(Text(editor), "a ve (2).txt");
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // The selection covers all 12 bytes, extension included, unlike a selection of the stem
        // alone.
        EXPECT_EQ(end, 12u);
        // The row is still found by its old name, as nothing is renamed yet, but its Length cell
        // already shows the length of the text in the editor.
        EXPECT_EQ(tarnwick::user::GetListCellText(Item(IDC_RESULTS), RowOf("a very long report name.txt"), 1), "12");
    });
    driver_.Key(VK_RETURN).Key(VK_ESCAPE);
    KeepRows(rows);
    driver_.Then("the caption counts one fewer over the limit", [] {
        // The renamed row stays in the list, so the total is still 2. Only the 26-byte name is
        // over the limit now.
        EXPECT_EQ(Text(Item(IDC_FOUND_FILES)), " Found files: 2 (1 still over the limit) ");
    });
    Run();
    EXPECT_EQ(tree_.ReadFile("a ve (2).txt"), "report");
    EXPECT_EQ(tree_.ReadFile("a very l.txt"), "already there");
    EXPECT_FALSE(tree_.Exists("a very long report name.txt"));
}

// Cutting into the extension would change what the file is, so Shorten says why it has no name
// and opens no editor.
TEST_F(RowCommandsTest, ShortenSaysSoWhenTheExtensionAloneFillsTheLimit)
{
    // The constructor has only queued the search, so a file added here is still found. The
    // extension counts from the first dot: ".test.ts.template" is 17 bytes, already more than 12.
    tree_.AddFile("x.test.ts.template", "template");
    RightClickRow("x.test.ts.template");
    driver_.Type("s").AnswerMessageBox();
    driver_.Then("no editor opened", [] { EXPECT_EQ(tarnwick::user::GetListEditor(Item(IDC_RESULTS)), nullptr); });
    Run();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The extension .test.ts.template alone leaves no room for a name within the limit."});
    EXPECT_EQ(tree_.ReadFile("x.test.ts.template"), "template");
}

// Uses the file in the folder with quotes, a dollar sign and backticks, so that any escaping or
// expansion of the path on its way to the clipboard would show.
TEST_F(RowCommandsTest, CopyFullPathPutsTheRowsPathOnTheClipboard)
{
    std::string copied;
    MenuByKey("another long file name.txt", VK_F10, kShift);
    driver_.Type("c");
    // The fallback text makes a clipboard without text fail with a readable difference.
    driver_.Then("read the clipboard", [&copied] { copied = tarnwick::user::ClipboardTextFor(nullptr).value_or("(none)"); });
    Run();
    EXPECT_EQ(copied, Path(kHostileFolder, "another long file name.txt"));
}

// The desktop's opener gets the folder as its one argument, never through a shell; a failure
// to open it is said.
TEST_F(RowCommandsTest, OpenContainingFolderStartsTheOpenerWithTheFolderAlone)
{
    TempTree tools;
    const std::string record = tools.path("record");
    const std::string advice = "\n\nInstall a file manager (and xdg-utils, which provides xdg-open), or use \"Copy full "
                               "path\" and open the folder yourself.";
    struct Case {
        const char* name;
        int openerStatus; // -1: no opener on PATH at all
        const char* why;  // what the box says after the folder; null: no box
    };
    const Case cases[] = {
        {"the opener takes it", 0, nullptr},
        {"the opener fails", 4, "xdg-open, the desktop's program for opening folders, failed with exit status 4."},
        {"the opener finds no file manager", 3,
         "xdg-open, the desktop's program for opening folders, found no file manager (exit status 3)."},
        {"no opener", -1, "No program to open folders was found: xdg-open is not installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the record of the case before, or an opener that never started would pass on old
        // output. Removing a file that is not there is no error.
        std::filesystem::remove(record);
        // Each status gets its own folder (bin0, bin4, bin3, bin-1), so the last case cannot find
        // an opener left by an earlier one.
        const std::string bin = "bin" + std::to_string(c.openerStatus);
        if (c.openerStatus >= 0) {
            // The script writes its argument count and then each argument on its own line. One
            // unsplit folder gives "1" and the path; a path split at its spaces would give a
            // higher count and more lines.
            tools.AddFile(bin + "/xdg-open",
                          "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + "'\nexit " + std::to_string(c.openerStatus) + "\n");
            // Without the execute permission the script could not be started as a program.
            ASSERT_EQ(chmod(tools.path(bin + "/xdg-open").c_str(), 0755), 0);
        } else {
            tools.AddFolder(bin);
        }
        // Without an opener, PATH holds nothing else that could be one.
        const ScopedEnvironment path("PATH", (tools.path(bin) + (c.openerStatus >= 0 ? ":/usr/bin:/bin" : "")).c_str());
        const bool box = c.why != nullptr;

        // The driver keeps its message boxes over all the runs, so each case compares with the
        // count before it.
        const std::size_t boxesBefore = driver_.MessageBoxes().size();
        RightClickRow("another long file name.txt");
        driver_.Type("o");
        // The window does not wait for the opener; it looks a few times a second whether it ended.
        driver_.Then("the opener ends", [] { ASSERT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10))); });
        // The opener has ended by now, but the window learns of it only at its next look. The
        // pause leaves time for that before the box is answered or found absent.
        driver_.Pause(1000);
        if (box)
            driver_.AnswerMessageBox();
        // Runs inside the loop because PATH is changed only while `path` is in scope.
        Run();

        if (c.openerStatus >= 0) {
            EXPECT_EQ(tools.Exists("record") ? tools.ReadFile("record") : "(not started)", "1\n" + Folder(kHostileFolder) + "\n");
        }
        // If the folder's name were run as a command, "touch pwned" would leave a file in the
        // current directory, so both likely places are checked.
        EXPECT_FALSE(tree_.Exists("pwned"));
        EXPECT_FALSE(tree_.Exists(std::string(kHostileFolder) + "/pwned"));
        // An ASSERT, because back() below needs at least one box.
        ASSERT_EQ(driver_.MessageBoxes().size(), boxesBefore + (box ? 1 : 0));
        if (box) {
            EXPECT_EQ(driver_.MessageBoxes().back().text,
                      "Unable to open the folder\n\n" + Folder(kHostileFolder) + "\n\n" + c.why + advice);
        }
        // Each run starts the search again.
        Search(tree_.path(), "12");
    }
}

// The red Length, its words for a screen reader and Shorten's place in the menu come from what
// the program knows of the row, not from the Length cell's text, which anything may change.
TEST_F(RowCommandsTest, TheRedLengthAndShortenReadTheRowNotTheLengthCellsText)
{
    // Writes straight into column 1 of the list, past the program's own bookkeeping. The cast is
    // needed because LVITEMA has one non-const text pointer for both reading and setting.
    const auto setLengthCell = [](const std::string& name, const char* text) {
        LVITEMA item{};
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>(text);
        SendMessageA(Item(IDC_RESULTS), LVM_SETITEMTEXTA, WPARAM(RowOf(name)), reinterpret_cast<LPARAM>(&item));
    };
    // Queues a look at the cell's colour and tip, then at the menu, and closes the menu again. The
    // steps copy `name` and `over`, as they run after this call has returned.
    const auto expectOverLimit = [this](const std::string& name, bool over) {
        driver_.Then("look at " + name, [name, over] {
            const HWND list = Item(IDC_RESULTS);
            // CLR_DEFAULT means that the cell has no colour of its own.
            EXPECT_EQ(tarnwick::user::GetListCellTextColor(list, RowOf(name), 1) != CLR_DEFAULT, over) << name;
            EXPECT_EQ(tarnwick::user::GetListCellInfoTip(list, RowOf(name), 1), over ? "over the limit of 12 bytes" : "") << name;
        });
        MenuByKey(name, VK_APPS, 0);
        driver_.Then("look at the menu on " + name, [over] {
            tarnwick::user::MenuView view;
            ASSERT_TRUE(tarnwick::user::GetMenuView(MenuWindow(), view));
            EXPECT_EQ(view.enabled[1], over);
        });
        driver_.Key(VK_ESCAPE);
    };
    // The cell says 1 while the name has 27 bytes. Code that read the cell would drop the red and
    // grey out Shorten.
    driver_.Then("a within-limit figure in an over-limit row", [&] { setLengthCell("a very long report name.txt", "1"); });
    expectOverLimit("a very long report name.txt", true);
    RightClickRow("a very long report name.txt");
    driver_.Type("r").Key('A', tarnwick::input::kControl).Type("short.txt").Key(VK_TAB);
    // The opposite case: the cell says 99, but "short.txt" has 9 bytes, so there must be no red,
    // no tip and no Shorten.
    driver_.Then("an over-limit figure in a renamed row", [&] { setLengthCell("short.txt", "99"); });
    expectOverLimit("short.txt", false);
    Run();
    EXPECT_TRUE(driver_.Finished());
    EXPECT_EQ(tree_.ReadFile("short.txt"), "report");
}
