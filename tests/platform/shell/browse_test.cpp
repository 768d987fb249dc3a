/*
 * Tests the folder chooser, SHBrowseForFolderA, by answering it with scripted input. A test queues
 * steps on driver_ and then calls Browse, which blocks until a step ends the chooser; the steps
 * run in between and read its windows through the fixture's static helpers. BrowseCallback records
 * in log_ what the chooser reports, and the test compares that record and the returned path once
 * Browse is back. Steps therefore have to be queued before Browse, and one of them has to close
 * the chooser. The fixture also compares the shell allocator's live blocks around each run and
 * around the whole test.
 */
#include "platform/shell/shlobj.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/treeview.h"
#include "platform/kernel/detached.h"
#include "tests/support/StallMount.h"
#include "tests/support/TempTree.h"
#include "tests/support/WindowTest.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using tarnwick::shell::kChooserStatusId;
using tarnwick::shell::kChooserTitleId;
using tarnwick::shell::kChooserTreeId;
using tarnwick::shell::LiveShellBlocks;

namespace {

constexpr UINT kTarnwickFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_RETURNFSANCESTORS;
constexpr int kBrowseButton = 1004;
// Stands in the log for a selection whose list gave no path, so that such an event still takes its
// place in the order of selections.
constexpr const char* kNoPath = "<no path>";

// What the callback saw. It answers as Tarnwick's own callback does: it pre-selects `initial`
// and shows each selected folder's path in the status line.
struct CallbackLog {
    std::string initial;
    HWND window = nullptr;
    std::vector<UINT> events;
    std::vector<std::string> selections; // the path of each BFFM_SELCHANGED, or kNoPath
    LRESULT preselected = -1;            // the chooser's answer to the pre-selection
};

// Runs inside SHBrowseForFolderA, with the address of the fixture's log_ as callerData, which
// Browse passed in lParam. The result of the pre-selection message is kept so that a test can tell
// a refused path from an accepted one.
int BrowseCallback(HWND window, UINT event, LPARAM data, LPARAM callerData)
{
    auto* log = reinterpret_cast<CallbackLog*>(callerData);
    log->window = window;
    log->events.push_back(event);
    if (event == BFFM_INITIALIZED) {
        log->preselected = SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(log->initial.c_str()));
    } else if (event == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // A folder whose path does not fit in MAX_PATH fails here. The status line is then not
        // written and keeps the text of the selection before it.
        if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(data), path)) {
            SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
            log->selections.push_back(path);
        } else {
            log->selections.push_back(kNoPath);
        }
    }
    return 0;
}

// OwnerProc has no pointer to the fixture, so it reaches the running test's ownerCommands_ through
// this global. It is null outside a ChooserTest's lifetime, and commands that come then are
// dropped.
std::vector<int>* g_ownerCommands = nullptr;

INT_PTR OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && g_ownerCommands != nullptr)
        g_ownerCommands->push_back(LOWORD(wParam));
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string TextOf(HWND window)
{
    char text[MAX_PATH + 16];
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The chooser runs over real temporary folders, owned by a window like Tarnwick's main dialog.
// Every block of the shell's allocator must be back by the end.
class ChooserTest : public tarnwick::test::WindowTest {
protected:
    // The count of live blocks is taken in the initializer list, before the owner dialog is
    // created, so that blocks taken from here on count against the test.
    ChooserTest()
        : blocksBefore_(LiveShellBlocks())
    {
        g_ownerCommands = &ownerCommands_;
        DialogTemplate owner;
        owner.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        owner.cx = 200;
        owner.cy = 100;
        owner.caption = "Tarnwick";
        owner.font = {"MS Shell Dlg", 8, 0, 0, 1};
        owner.items = {{kBrowseButton, "Button", "&Browse ...", 7, 7, 50, 14, WS_VISIBLE | WS_TABSTOP, 0}};
        owner_ = CreateDialogIndirectParamA(nullptr, &owner, nullptr, OwnerProc, 0);
    }
    // Runs after the test body has returned, so lists that the body freed at its very end, such as
    // a root list, are already back when the count is compared.
    ~ChooserTest() override
    {
        g_ownerCommands = nullptr;
        EXPECT_EQ(LiveShellBlocks(), blocksBefore_) << "every list is given back";
    }

    // Runs the chooser as Tarnwick does and gives the chosen folder's path, or nothing.
    std::optional<std::string> Browse(const std::string& initial, UINT flags = kTarnwickFlags,
                                      PCIDLIST_ABSOLUTE root = nullptr)
    {
        // A test may call Browse several times in a loop; starting from an empty log keeps the
        // events of one run out of the next run's expectations.
        log_ = {};
        log_.initial = initial;
        // A marker rather than an empty string: a cancelled chooser must leave the caller's buffer
        // alone, and only a known earlier text can show that it did.
        std::strcpy(displayName_, "unchanged");
        LPMALLOC allocator = nullptr;
        EXPECT_EQ(SHGetMalloc(&allocator), S_OK);
        BROWSEINFOA info{};
        info.hwndOwner = owner_;
        info.pidlRoot = root;
        info.pszDisplayName = displayName_;
        info.lpszTitle = "Select a folder:";
        info.ulFlags = flags;
        info.lpfn = BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(&log_);
        // Counted after the caller's own lists exist, so a root list passed in is part of the
        // baseline and does not upset the two checks below.
        const int blocks = LiveShellBlocks();
        const PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
        std::optional<std::string> chosen;
        // A list without a path leaves `chosen` empty too, so a caller of Browse can't tell that
        // case from a cancelled chooser by the result alone.
        if (list != nullptr) {
            EXPECT_EQ(LiveShellBlocks(), blocks + 1) << "the chosen folder's list is the only block left";
            char path[MAX_PATH];
            if (SHGetPathFromIDListA(list, path))
                chosen = path;
            // The returned list belongs to the caller and goes back through the shell's allocator.
            // This has to come before the second count, and before the allocator is released.
            allocator->Free(list);
        }
        EXPECT_EQ(LiveShellBlocks(), blocks);
        allocator->Release();
        return chosen;
    }

    // For the steps that look at the chooser while its loop waits.
    static HWND Chooser() { return GetActiveWindow(); }
    // Looked up afresh at each call, because each run of Browse makes a new chooser. It works only
    // in a step, while the chooser is the active window; after the run the owner is active and has
    // no such control.
    static HWND Tree() { return GetDlgItem(Chooser(), kChooserTreeId); }
    static std::string Status() { return TextOf(GetDlgItem(Chooser(), kChooserStatusId)); }

    static std::string ItemText(HTREEITEM item)
    {
        // Starts empty, so that a query which fails gives an empty text instead of whatever was on
        // the stack.
        char text[MAX_PATH] = "";
        TVITEMA query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
        return text;
    }

    // Wraps TVM_GETNEXTITEM. The root and the caret (the selected item) are found without a
    // starting item, hence the null default; parent, child and next need one.
    static HTREEITEM Relative(UINT relation, HTREEITEM item = nullptr)
    {
        return reinterpret_cast<HTREEITEM>(SendMessageA(Tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    static std::string SelectedName() { return ItemText(Relative(TVGN_CARET)); }

    // The texts of the selection's children, top to bottom.
    static std::vector<std::string> SelectedChildren()
    {
        std::vector<std::string> names;
        // Walks the items that the tree holds at this moment. A folder that has not been opened
        // yet gives an empty result even if it has subfolders on disk.
        for (HTREEITEM item = Relative(TVGN_CHILD, Relative(TVGN_CARET)); item != nullptr; item = Relative(TVGN_NEXT, item))
            names.push_back(ItemText(item));
        return names;
    }

    // Gives a pointer into `rows`, so the caller must keep the vector in a variable for as long as
    // it uses the row. Of several rows with the same text the topmost in the vector is taken. A
    // missing row fails the test here, and the null lets the caller stop before using it.
    static const tarnwick::user::TreeRow* Row(const std::vector<tarnwick::user::TreeRow>& rows, const std::string& text)
    {
        for (const auto& row : rows)
            if (row.text == text)
                return &row;
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }

    // Clicks the middle of the folder's label, as a person would. The row must be in the tree
    // already, since nothing here opens its parents. A failed ASSERT leaves only this helper, and
    // the steps queued after it still run.
    static void ClickFolder(const std::string& name)
    {
        const auto rows = tarnwick::user::GetTreeRows(Tree());
        const tarnwick::user::TreeRow* row = Row(rows, name);
        ASSERT_NE(row, nullptr);
        RECT label{};
        // TVM_GETITEMRECT takes the item's handle in the first bytes of the same RECT that it
        // fills with the answer. Copying the bytes avoids writing through a pointer of the wrong
        // type. The TRUE below asks for the label's rectangle rather than the whole row's.
        std::memcpy(&label, &row->item, sizeof row->item);
        ASSERT_TRUE(SendMessageA(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
        tarnwick::input::Click(Tree(), {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    }

    tarnwick::test::TempTree tree_;
    HWND owner_ = nullptr;
    CallbackLog log_;
    char displayName_[MAX_PATH] = "";
    // What OwnerProc saw: the control ids of the owner's WM_COMMAND messages.
    std::vector<int> ownerCommands_;

private:
    // The baseline for the destructor's check; lists alive before the test are not held against
    // it.
    int blocksBefore_;
};

} // namespace

TEST_F(ChooserTest, OpensOnTheGivenFolderWithItsPathInTheStatusLine)
{
    tree_.AddFolder("alpha/inner");
    const std::string alpha = tree_.path("alpha");
    // This only queues the step. It runs inside Browse below, when log_ is filled, so capturing
    // the locals by reference is fine as long as they outlive that call.
    driver_.Then("look at the chooser", [&] {
        const HWND chooser = Chooser();
        EXPECT_EQ(log_.window, chooser);
        EXPECT_EQ(GetWindow(chooser, GW_OWNER), owner_);
        EXPECT_EQ(TextOf(GetDlgItem(chooser, kChooserTitleId)), "Select a folder:");
        EXPECT_EQ(Status(), alpha);
        EXPECT_EQ(SelectedName(), "alpha");
        EXPECT_EQ(GetFocus(), Tree());

        // The folders from the root down to the selection are open.
        std::string path;
        for (HTREEITEM item = Relative(TVGN_PARENT, Relative(TVGN_CARET)); item != nullptr;
             item = Relative(TVGN_PARENT, item)) {
            // Builds the path from the bottom up by putting each parent's name in front. For
            // /tmp/x/alpha the loop gives "/x", then "/tmp/x"; the root's own text is "/" and adds
            // nothing, or the path would start with extra slashes.
            path = ItemText(item) == "/" ? path : "/" + ItemText(item) + path;
            EXPECT_NE(SendMessageA(Tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED), 0);
        }
        EXPECT_EQ(path + "/alpha", alpha);
        EXPECT_EQ(ItemText(Relative(TVGN_ROOT)), "/");
    });
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(Browse(alpha), std::nullopt);
    // The pre-selection is reported once. A chooser that first announced the root and then moved
    // to alpha would give a third event here.
    EXPECT_EQ(log_.events, (std::vector<UINT>{BFFM_INITIALIZED, BFFM_SELCHANGED}));
    EXPECT_EQ(log_.selections, std::vector<std::string>{alpha});
    EXPECT_EQ(log_.preselected, TRUE);
}

TEST_F(ChooserTest, OkReturnsTheSelectedFolderAndEveryOtherEndReturnsNothing)
{
    tree_.AddFolder("alpha");
    const std::string alpha = tree_.path("alpha");
    // Each case queues a single ending, and every run opens on the same folder, so the differences
    // in result come from the ending alone.
    const struct {
        const char* name;
        std::function<void(tarnwick::display::ScriptedDriver&)> end;
        bool chooses;
    } cases[] = {
        {"the OK button", [](auto& driver) { driver.Click(IDOK); }, true},
        {"RETURN presses OK", [](auto& driver) { driver.Key(VK_RETURN); }, true},
        {"the Cancel button", [](auto& driver) { driver.Click(IDCANCEL); }, false},
        {"ESC", [](auto& driver) { driver.Key(VK_ESCAPE); }, false},
        {"the close box", [](auto& driver) { driver.Close(); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.end(driver_);
        EXPECT_EQ(Browse(alpha), each.chooses ? std::optional<std::string>(alpha) : std::nullopt);
        // The display name is the folder's bare name and not its path, and it is written only when
        // a folder is chosen.
        EXPECT_STREQ(displayName_, each.chooses ? "alpha" : "unchanged");
        EXPECT_TRUE(IsWindowEnabled(owner_));
        EXPECT_EQ(GetActiveWindow(), owner_);
    }
}

TEST_F(ChooserTest, EachNewSelectionByKeysOrClicksIsShownInTheStatusLine)
{
    tree_.AddFolder("alpha/inner");
    tree_.AddFolder("beta");
    const std::string alpha = tree_.path("alpha");
    const std::string beta = tree_.path("beta");
    const std::string inner = tree_.path("alpha/inner");
    // Opened on alpha, DOWN goes to beta and UP back to alpha. The first RIGHT only opens alpha,
    // so it reports no selection; the second goes into inner. The click and RETURN then choose
    // beta, which gives the five entries checked at the end.
    driver_.Key(VK_DOWN)
        .Then("the next folder", [&] { EXPECT_EQ(Status(), beta); })
        .Key(VK_UP)
        .Key(VK_RIGHT)
        .Key(VK_RIGHT)
        .Then("into the opened folder", [&] {
            EXPECT_EQ(SelectedName(), "inner");
            EXPECT_EQ(Status(), inner);
        })
        .Then("click a folder", [&] { ClickFolder("beta"); })
        .Then("the clicked folder", [&] { EXPECT_EQ(Status(), beta); })
        .Key(VK_RETURN);
    EXPECT_EQ(Browse(alpha), beta);
    EXPECT_EQ(log_.selections, (std::vector<std::string>{alpha, beta, alpha, inner, beta}));
}

TEST_F(ChooserTest, FoldersAreListedByNameWithHiddenOnesAndLinksButNoFiles)
{
    tree_.AddFolder("Zeta");
    tree_.AddFolder("alpha");
    tree_.AddFolder(".hidden");
    tree_.AddFile("file.txt");
    // A link to a folder is listed like a folder, while the dangling one below leads nowhere and
    // must be left out together with the file.
    std::filesystem::create_directory_symlink(tree_.path("alpha"), tree_.path("link"));
    std::filesystem::create_symlink(tree_.path("missing"), tree_.path("dangling"));
    driver_.Key(VK_RIGHT)
        .Then("the folders", [&] {
            // The order ignores case: by byte values "Zeta" would come before "alpha".
            EXPECT_EQ(SelectedChildren(), (std::vector<std::string>{".hidden", "alpha", "link", "Zeta"}));
            const auto rows = tarnwick::user::GetTreeRows(Tree());
            const tarnwick::user::TreeRow* alpha = Row(rows, "alpha");
            ASSERT_NE(alpha, nullptr);
            EXPECT_TRUE(alpha->hasButton) << "a folder not yet listed may have subfolders";
        })
        .Key(VK_RIGHT)
        .Key(VK_RIGHT)
        .Then("an empty folder once listed", [&] {
            EXPECT_EQ(SelectedName(), ".hidden");
            const auto rows = tarnwick::user::GetTreeRows(Tree());
            const tarnwick::user::TreeRow* hidden = Row(rows, ".hidden");
            ASSERT_NE(hidden, nullptr);
            // Before it is listed this folder has a button like alpha's. The second RIGHT after
            // the list was checked tries to open it, finds nothing, and the button goes.
            EXPECT_FALSE(hidden->hasButton);
            EXPECT_FALSE(hidden->expanded);
        })
        .Key(VK_ESCAPE);
    EXPECT_EQ(Browse(tree_.path()), std::nullopt);
}

TEST_F(ChooserTest, AMissingOrEmptyPreselectionLeavesTheRootSelected)
{
    tree_.AddFile("file.txt");
    const struct {
        const char* name;
        std::string initial;
    } cases[] = {
        {"a folder that does not exist", tree_.path("missing")},
        {"an empty path", ""},
        {"a file", tree_.path("file.txt")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Queued anew for each case, as the steps of the case before have been used up by its run.
        driver_.Then("the root", [&] {
            EXPECT_EQ(SelectedName(), "/");
            EXPECT_EQ(Status(), "/");
        });
        driver_.Key(VK_ESCAPE);
        EXPECT_EQ(Browse(each.initial), std::nullopt);
        EXPECT_EQ(log_.preselected, FALSE);
        // The refused pre-selection leaves no entry of its own; the single selection reported is
        // the root.
        EXPECT_EQ(log_.selections, std::vector<std::string>{"/"});
    }
}

TEST_F(ChooserTest, TheCallbackMaySelectByPathOrByListAtAnyTime)
{
    tree_.AddFolder("alpha/inner");
    const std::string alpha = tree_.path("alpha");
    const std::string inner = tree_.path("alpha/inner");
    driver_.Then("select by list", [&] {
        const PIDLIST_ABSOLUTE list = ILCreateFromPathA(inner.c_str());
        // wParam tells how lParam is read: FALSE for an item list, TRUE for a path string.
        EXPECT_EQ(SendMessageA(Chooser(), BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(list)), TRUE);
        // Freed within the step, because Browse compares the live blocks from before and after the
        // chooser's run.
        ILFree(list);
        EXPECT_EQ(SelectedName(), "inner");
        EXPECT_EQ(Status(), inner);

        const std::string missing = tree_.path("alpha/missing");
        EXPECT_EQ(SendMessageA(Chooser(), BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(missing.c_str())), FALSE);
        EXPECT_EQ(SelectedName(), "inner") << "the selection stays where it was";

        // The path is resolved before the tree is searched: alpha/inner/.. selects alpha, not an
        // item named "..".
        const std::string dots = inner + "/..";
        EXPECT_EQ(SendMessageA(Chooser(), BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(dots.c_str())), TRUE);
        EXPECT_EQ(SelectedName(), "alpha");
    });
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(Browse(alpha), std::nullopt);
    // The refused path has no entry here, so a failed request does not notify the callback.
    EXPECT_EQ(log_.selections, (std::vector<std::string>{alpha, inner, alpha}));
}

TEST_F(ChooserTest, AFolderWhosePathPassesTheBoundCannotBeChosen)
{
    // With MAX_PATH at 4096 the parent is 4086 bytes long. A separator and eight letters make
    // 4095, the longest path that still fits with its terminating null; a separator and twenty
    // letters make 4107.
    const std::string parent = tree_.path(tree_.AddFolderOfLength(std::size_t(MAX_PATH - 1 - 9)));
    const std::string tooLong = parent + "/" + std::string(20, 'a');
    const std::string longest = parent + "/" + std::string(8, 'b');
    // Past the bound only a name relative to its opened parent can make it.
    const int parentFolder = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parentFolder, 0);
    EXPECT_EQ(mkdirat(parentFolder, std::string(20, 'a').c_str(), 0755), 0);
    close(parentFolder);
    std::filesystem::create_directory(longest);
    // Guards the arithmetic above: if the parent came out shorter or longer, the test would no
    // longer stand exactly at the bound.
    ASSERT_EQ(longest.size(), std::size_t(MAX_PATH - 1));

    // The first RIGHT opens the parent and the second goes to its first child. The twenty letters
    // "a" sort before the eight letters "b", so the folder over the bound comes first and DOWN
    // reaches the one that fits.
    driver_.Key(VK_RIGHT)
        .Key(VK_RIGHT)
        .Then("the folder over the bound", [&] {
            EXPECT_EQ(SelectedName(), std::string(20, 'a'));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Chooser(), IDOK)));
            EXPECT_EQ(Status(), parent) << "the callback had no path to show";
        })
        .Key(VK_RETURN)
        .Then("RETURN chose nothing", [&] {
            // Sends OK's command straight to the dialog, past the disabled button, to show that
            // the command's handler refuses as well.
            SendMessageA(Chooser(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_FALSE(tarnwick::user::IsDialogEnded(Chooser())) << "nor does OK itself";
        })
        .Key(VK_DOWN)
        .Then("a folder of 4095 bytes", [&] {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Chooser(), IDOK)));
            EXPECT_EQ(Status(), longest);
        })
        .Key(VK_RETURN);
    EXPECT_EQ(Browse(parent), longest);
    EXPECT_EQ(log_.selections, (std::vector<std::string>{parent, kNoPath, longest}));
}

TEST_F(ChooserTest, TheOwnerTakesNoInputWhileTheChooserIsOpen)
{
    driver_.Then("try the owner", [&] {
        EXPECT_FALSE(IsWindowEnabled(owner_));
        EXPECT_NE(GetActiveWindow(), owner_);
        // A click on a real button of the owner: were the owner enabled, OwnerProc would record
        // kBrowseButton.
        tarnwick::input::ClickCenter(GetDlgItem(owner_, kBrowseButton));
    });
    driver_.Key(VK_ESCAPE);
    EXPECT_EQ(Browse(tree_.path()), std::nullopt);
    EXPECT_TRUE(ownerCommands_.empty());
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(ChooserTest, ATopFolderRootsTheTreeAndTheStatusLineIsThereOnlyWhenAskedFor)
{
    tree_.AddFolder("alpha");
    // Lives across the whole run, as the chooser is given this list as its root, and is freed once
    // Browse has returned.
    const PIDLIST_ABSOLUTE root = ILCreateFromPathA(tree_.path().c_str());
    driver_.Then("the tree", [&] {
        // The top item shows its full path, while the items below it show bare names.
        EXPECT_EQ(ItemText(Relative(TVGN_ROOT)), tree_.path());
        EXPECT_EQ(GetDlgItem(Chooser(), kChooserStatusId), nullptr);
        // The flags given to Browse below lack BIF_STATUSTEXT, so there is no control to take the
        // text and the message answers FALSE.
        EXPECT_EQ(SendMessageA(Chooser(), BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>("text")), FALSE);
        EXPECT_EQ(SendMessageA(Chooser(), BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>("/")), FALSE)
            << "a folder above the top one";
        EXPECT_EQ(SelectedName(), "alpha");
    });
    driver_.Key(VK_RETURN);
    EXPECT_EQ(Browse(tree_.path("alpha"), BIF_RETURNONLYFSDIRS, root), tree_.path("alpha"));
    ILFree(root);
}

namespace {

// A folder whose server has stopped answering is shown as waiting and the chooser goes on
// answering; once the server answers, the folder's subfolders come in.
TEST_F(ChooserTest, AFolderThatDoesNotAnswerIsShownAsWaitingAndListedOnceItAnswers)
{
    tarnwick::test::TempTree source;
    source.AddFolder("sub");
    tree_.AddFolder("mnt");
    // Declared after the folders it uses, so it is destroyed before `source` and before the
    // fixture's tree_.
    tarnwick::test::StallMount mount(source.path(), tree_.path("mnt"), {});
    if (!mount.Unavailable().empty())
        GTEST_SKIP() << mount.Unavailable();
    mount.Stop();
    std::string waiting;
    std::vector<std::string> listed;
    // Opens the tree's folder, goes to mnt, and then tries to open mnt, which is the request the
    // stopped server leaves unanswered.
    driver_.Key(VK_RIGHT)
        .Key(VK_RIGHT)
        .Key(VK_RIGHT)
        .Then("the folder waits", [&] { waiting = SelectedName(); })
        .Then("the server answers again", [&] {
            mount.Resume();
            // Waits for the outstanding detached calls to end, at most ten seconds. The pause that
            // follows leaves the chooser time to take in the result before the tree is read.
            ASSERT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10)));
        })
        .Pause(1000)
        .Then("the folder once listed", [&] {
            listed = SelectedChildren();
            // Both names go into one string, so that a single comparison shows the waiting mark
            // appearing and then being removed.
            waiting += " / " + SelectedName();
        })
        .Key(VK_ESCAPE);
    EXPECT_EQ(Browse(tree_.path()), std::nullopt);
    // Resumed here as well, so that the mount is not left stopped if the chooser ended before the
    // step above ran.
    mount.Resume();
    EXPECT_EQ(waiting, "mnt (waiting for an answer) / mnt");
    EXPECT_EQ(listed, std::vector<std::string>{"sub"});
}

} // namespace
