// Shortening many names at once through the plan, and undoing a batch, through the real
// dialogs, checked on the disk after each step.

#include "tests/app/TarnwickFixture.h"

#include "platform/user/menu.h"
#include "search/RenameRules.h"
#include "tests/support/StallMount.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <map>
#include <set>

using tarnwick::input::kControl;
using tarnwick::input::kShift;
using tarnwick::test::TarnwickTest;

namespace {

// One row of the plan as the person sees it.
struct PlanRow {
    std::string newName;
    std::string length;
    std::string note;
    bool operator==(const PlanRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlanRow& row)
{
    return out << "{" << row.newName << ", " << row.length << ", " << row.note << "}";
}

// The two long names shorten to the same stem, and the folder already holds that name in other
// case, so neither may take it, nor may they take one name between them.
constexpr char kReport[] = "a very long report name.txt";
constexpr char kList[] = "a very long report list.txt";
constexpr char kTaken[] = "A Very L.txt";

// Makes a file immutable while it lives, so that not even root can write it.
class ScopedImmutable {
public:
    explicit ScopedImmutable(const std::string& path)
        : m_descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        m_set = m_descriptor >= 0 && ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags) == 0
             && (flags |= FS_IMMUTABLE_FL, ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ScopedImmutable()
    {
        int flags = 0;
        if (m_set && ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    ScopedImmutable(const ScopedImmutable&) = delete;
    ScopedImmutable& operator=(const ScopedImmutable&) = delete;
    bool IsSet() const { return m_set; }

private:
    int m_descriptor;
    bool m_set = false;
};

class RenamePlanTest : public TarnwickTest {
protected:
    RenamePlanTest()
    {
        tree_.AddFile(kReport, "report");
        tree_.AddFile(kList, "list");
        tree_.AddFile(kTaken, "taken");
    }

    static HWND PlanList() { return GetDlgItem(GetActiveWindow(), IDC_PLAN_LIST); }

    // The plan's rows by their old names.
    static std::map<std::string, PlanRow> PlanRows()
    {
        const HWND list = PlanList();
        std::map<std::string, PlanRow> rows;
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            rows[std::string(tarnwick::user::GetListCellText(list, row, 2))] = {
                std::string(tarnwick::user::GetListCellText(list, row, 0)), std::string(tarnwick::user::GetListCellText(list, row, 1)),
                std::string(tarnwick::user::GetListCellText(list, row, 4))};
        return rows;
    }

    static int PlanRowOf(const std::string& oldName)
    {
        const HWND list = PlanList();
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            if (tarnwick::user::GetListCellText(list, row, 2) == oldName)
                return row;
        ADD_FAILURE() << oldName << " is not in the plan";
        return 0;
    }

    // Queues the list's menu and its "Shorten all to the limit..." command.
    void ShortenAll()
    {
        driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
        driver_.Key(VK_APPS).Type("a");
    }

    // Runs a search and applies the plan of all its files, as an earlier run; the plan's rows.
    std::map<std::string, PlanRow> ApplyAPlanOfAll()
    {
        std::map<std::string, PlanRow> planned;
        Search(tree_.path(), "12");
        ShortenAll();
        driver_.Then("read the plan", [&] { planned = PlanRows(); });
        driver_.Click(IDOK).Key(VK_ESCAPE);
        Run();
        return planned;
    }

    // Queues the focus on a plan row, as the arrow keys would leave it.
    void FocusPlanRow(const std::string& oldName)
    {
        driver_.Then("focus " + oldName, [oldName] {
            LVITEMA state{};
            state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(PlanList(), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
            state.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(PlanList(), LVM_SETITEMSTATE, WPARAM(PlanRowOf(oldName)), reinterpret_cast<LPARAM>(&state));
        });
    }

    static std::string Status() { return Text(GetDlgItem(GetActiveWindow(), IDC_PLAN_STATUS)); }
};

} // namespace

TEST_F(RenamePlanTest, ShortenAllProposesNamesUniqueInTheFolderAndApplyRenamesThemOnDisk)
{
    std::map<std::string, PlanRow> planned;
    std::map<std::string, PlanRow> applied;
    std::string status;
    Search(tree_.path(), "12");
    ShortenAll();
    driver_.Then("read the plan", [&] {
        EXPECT_EQ(Text(GetActiveWindow()), "Rename Plan");
        planned = PlanRows();
        status = Status();
    });
    driver_.Click(IDOK);
    driver_.Then("read the plan applied", [&] {
        applied = PlanRows();
        EXPECT_EQ(Status(), "Renamed 2 of 2");
        EXPECT_EQ(Text(GetDlgItem(GetActiveWindow(), IDCANCEL)), "Close");
    });
    driver_.Key(VK_ESCAPE);
    driver_.Then("the list shows the new names", [] {
        EXPECT_EQ(Text(Item(IDC_FOUND_FILES)), " Found files: 2 (0 still over the limit) ");
    });
    Run();

    // Which row gets which copy number follows the walk's order; the set of names does not.
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(status, "2 files to rename");
    std::set<std::string> names;
    for (const auto& [oldName, row] : planned) {
        EXPECT_EQ(row.length, "12") << oldName;
        EXPECT_EQ(row.note, "") << oldName;
        names.insert(row.newName);
    }
    EXPECT_EQ(names, (std::set<std::string>{"a ve (2).txt", "a ve (3).txt"}));
    for (const auto& [oldName, row] : applied) {
        EXPECT_EQ(row.note, "Renamed") << oldName;
        EXPECT_FALSE(tree_.Exists(oldName)) << oldName;
    }
    EXPECT_EQ(tree_.ReadFile(planned[kReport].newName), "report");
    EXPECT_EQ(tree_.ReadFile(planned[kList].newName), "list");
    EXPECT_EQ(tree_.ReadFile(kTaken), "taken");
}

// The walk lists a folder's files, goes into a subfolder met among them and comes back for the
// rest; the plan still sees the folder whole. The mount lists names sorted, so the subfolder
// comes between the two reports, which shorten to one name but for case.
TEST_F(RenamePlanTest, FilesTheWalkMeetsEitherSideOfASubfolderGetNamesUniqueInTheirFolder)
{
    tarnwick::test::TempTree source;
    source.AddFile("Quarterly_Report_for_the_year_2023_final.txt", "final");
    source.AddFile("middle/Quarterly_Report_for_the_year_2023_notes.txt", "notes");
    source.AddFile("quarterly_report_for_the_year_2023_draft.txt", "draft");
    tree_.AddFolder("mnt");
    tarnwick::test::StallMount mount(source.path(), tree_.path("mnt"), tarnwick::test::StallOptions{});
    if (!mount.Unavailable().empty())
        GTEST_SKIP() << mount.Unavailable();

    std::map<std::string, PlanRow> planned;
    std::string status;
    Search(tree_.path("mnt"), "20");
    ShortenAll();
    driver_.Then("read the plan", [&] { planned = PlanRows(); });
    driver_.Click(IDOK);
    driver_.Then("read the plan applied", [&] { status = Status(); });
    driver_.Key(VK_ESCAPE);
    Run();

    ASSERT_EQ(planned.size(), 3u);
    EXPECT_EQ(status, "Renamed 3 of 3");
    std::set<std::string> folded;
    for (const std::string& name : tarnwick::test::FolderNames(source.path())) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        EXPECT_TRUE(folded.insert(lower).second) << name << " shares its name but for case with another in the folder";
    }
    EXPECT_EQ(source.ReadFile(planned["Quarterly_Report_for_the_year_2023_final.txt"].newName), "final");
    EXPECT_EQ(source.ReadFile(planned["quarterly_report_for_the_year_2023_draft.txt"].newName), "draft");
    EXPECT_EQ(source.ReadFile("middle/" + planned["Quarterly_Report_for_the_year_2023_notes.txt"].newName), "notes");
}

// A typed name gets the list's checks and the plan's own: it may not take a name of the folder
// in another case. A row left out keeps its name.
TEST_F(RenamePlanTest, ANameEditedInThePlanIsCheckedAndARowLeftOutIsNotRenamed)
{
    std::map<std::string, PlanRow> edited;
    Search(tree_.path(), "12");
    SelectAllRows();
    driver_.Key('S', kControl | kShift);
    FocusPlanRow(kReport);
    driver_.Key(VK_F2).Key('A', kControl).Type("a very l.TXT").Key(VK_RETURN).AnswerMessageBox();
    // Once the message is answered the plan is the active window again, its editor the focus.
    driver_.Then("the plan is active with its editor", [] {
        EXPECT_EQ(GetDlgItem(GetActiveWindow(), IDC_PLAN_LIST), PlanList());
        EXPECT_EQ(GetParent(GetFocus()), PlanList()) << tarnwick::display::Describe(GetFocus());
    });
    driver_.Key('A', kControl).Type("bad*name").Key(VK_RETURN).AnswerMessageBox();
    driver_.Key('A', kControl).Type("report.txt").Key(VK_RETURN);
    FocusPlanRow(kList);
    driver_.Key(VK_DELETE);
    driver_.Then("read the edited plan", [&] {
        edited = PlanRows();
        EXPECT_EQ(Status(), "1 file to rename");
    });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    Run();

    const std::vector<std::string> boxes = MessageTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("differs from it only in case"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], "Filenames cannot contain: < > : \" / \\ | ? * or control characters.\n\n"
                        "This name holds the character *.  Please remove it.  The file has not been renamed.");
    EXPECT_EQ(edited[kReport], (PlanRow{"report.txt", "10", ""}));
    EXPECT_EQ(edited[kList], (PlanRow{"", "", "Left out"}));
    EXPECT_EQ(tree_.ReadFile("report.txt"), "report");
    EXPECT_EQ(tree_.ReadFile(kList), "list");
    EXPECT_FALSE(tree_.Exists(kReport));
}

TEST_F(RenamePlanTest, StopEndsTheRenamesBetweenTwoFiles)
{
    tree_.AddFile("a very long report more.txt", "more");
    std::map<std::string, PlanRow> applied;
    std::string status;
    Search(tree_.path(), "12");
    ShortenAll();
    driver_.Click(IDOK);
    driver_.WatchUntil("one file is renamed", [] {
        for (const auto& [oldName, row] : PlanRows())
            if (row.note == "Renamed")
                return true;
        return false;
    });
    driver_.WhileBusy().Click(IDCANCEL);
    driver_.Then("read the stopped plan", [&] {
        applied = PlanRows();
        status = Status();
    });
    driver_.Key(VK_ESCAPE);
    driver_.Key(VK_ESCAPE);
    // Each rename waits for the window's look, so that the click comes between two of them.
    class CWatchedDlg : public CTarnwickDlg {
    public:
        CWatchedDlg() { m_dwProgressInterval = 0; }
    } dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver_.Finished());
    int nRenamed = 0;
    for (const auto& [oldName, row] : applied) {
        const bool renamed = row.note == "Renamed";
        nRenamed += renamed ? 1 : 0;
        EXPECT_EQ(tree_.Exists(oldName), !renamed) << oldName;
        EXPECT_TRUE(renamed || row.note.empty()) << oldName << ": " << row.note;
    }
    // The click comes at a look after the first file, between two renames.
    EXPECT_GE(nRenamed, 1);
    EXPECT_LT(nRenamed, 3);
    EXPECT_EQ(status, "Renamed " + std::to_string(nRenamed) + " of 3; stopped");
}

// Undo reads the journal, so it reaches a batch of an earlier run. It is a plan: each file's
// name back beside its name now, and a file renamed since left out with why; nothing changes
// before Apply. A batch undone is not undone twice.
TEST_F(RenamePlanTest, UndoRenamesTheLastBatchBackAfterARestartAndLeavesAFileRenamedSince)
{
    std::map<std::string, PlanRow> planned = ApplyAPlanOfAll();
    ASSERT_TRUE(tree_.Exists(planned[kReport].newName));
    std::filesystem::rename(tree_.path(planned[kList].newName), tree_.path("moved away.txt"));

    const std::size_t boxesBefore = MessageTexts().size();
    std::map<std::string, PlanRow> undo;
    std::string status;
    driver_.Then("focus the empty list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl);
    driver_.Then("read the undo's plan", [&] {
        undo = PlanRows();
        status = Status();
        EXPECT_TRUE(tree_.Exists(planned[kReport].newName)) << "renamed back before Apply";
    });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    Run();
    EXPECT_EQ(MessageTexts().size(), boxesBefore);
    EXPECT_EQ(undo[planned[kReport].newName].newName, kReport);
    EXPECT_EQ(undo[planned[kList].newName].newName, "");
    EXPECT_NE(undo[planned[kList].newName].note, "") << "a rename that cannot be undone says why";
    EXPECT_EQ(status, "1 file to rename");
    EXPECT_EQ(tree_.ReadFile(kReport), "report");
    EXPECT_EQ(tree_.ReadFile("moved away.txt"), "list");
    EXPECT_FALSE(tree_.Exists(kList));

    driver_.Then("focus the empty list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).AnswerMessageBox();
    Run();
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), "There are no renames to undo.");
}

// An undo stopped between two files is not marked done: the next undo offers the rest, and the
// file already renamed back says why it is left out.
TEST_F(RenamePlanTest, AnUndoStoppedPartWayOffersTheRestAgain)
{
    tree_.AddFile("a very long report more.txt", "more");
    std::map<std::string, PlanRow> planned = ApplyAPlanOfAll();
    ASSERT_EQ(planned.size(), 3u);
    std::map<std::string, PlanRow> stopped;
    driver_.Then("focus the empty list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).Click(IDOK);
    driver_.WatchUntil("one file is renamed back", [] {
        for (const auto& [name, row] : PlanRows())
            if (row.note == "Renamed")
                return true;
        return false;
    });
    driver_.WhileBusy().Click(IDCANCEL);
    driver_.Then("read the stopped undo", [&] { stopped = PlanRows(); });
    driver_.Key(VK_ESCAPE);
    std::map<std::string, PlanRow> again;
    driver_.Then("focus the list again", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl);
    driver_.Then("read the second undo", [&] { again = PlanRows(); });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    driver_.Key(VK_ESCAPE);
    class CWatchedDlg : public CTarnwickDlg {
    public:
        CWatchedDlg() { m_dwProgressInterval = 0; }
    } dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver_.Finished());
    int nBackFirst = 0;
    for (const auto& [name, row] : stopped)
        nBackFirst += row.note == "Renamed" ? 1 : 0;
    EXPECT_GE(nBackFirst, 1);
    EXPECT_LT(nBackFirst, 3);
    int nOffered = 0;
    for (const auto& [name, row] : again)
        nOffered += row.newName.empty() ? 0 : 1;
    EXPECT_EQ(nOffered, 3 - nBackFirst);
    for (const auto& [oldName, row] : planned)
        EXPECT_TRUE(tree_.Exists(oldName)) << oldName << " is not back";
}

// A journal that cannot be read says so, with its path, instead of that nothing is to be
// undone.
TEST_F(RenamePlanTest, UndoSaysWhenTheJournalCannotBeRead)
{
    const std::string journal = config_.path("state/tarnwick/renames.journal");
    std::filesystem::create_directories(journal);
    driver_.Then("focus the empty list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).AnswerMessageBox();
    Run();
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), "Nothing can be undone: the list of renames made cannot be read\n\n" + journal);
}

// When the journal cannot be written, an undo says that it will be offered again after a
// restart, and names the journal; until then the batch is passed over.
TEST_F(RenamePlanTest, UndoSaysWhenItCannotMarkTheBatchUndone)
{
    ApplyAPlanOfAll();
    const std::string journal = config_.path("state/tarnwick/renames.journal");
    const ScopedImmutable readOnly(journal);
    if (!readOnly.IsSet())
        GTEST_SKIP() << "the journal cannot be made immutable here";

    const std::size_t boxesBefore = MessageTexts().size();
    driver_.Then("focus the empty list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).Click(IDOK).AnswerMessageBox().Key(VK_ESCAPE);
    driver_.Then("focus the list again", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).AnswerMessageBox();
    Run();
    const std::vector<std::string> boxes = MessageTexts();
    ASSERT_EQ(boxes.size(), boxesBefore + 2);
    EXPECT_EQ(boxes[boxesBefore],
              "The list of renames made cannot be written to, so after a restart undo will offer these renames again:\n\n" + journal);
    EXPECT_EQ(boxes[boxesBefore + 1], "There are no renames to undo.");
    EXPECT_EQ(tree_.ReadFile(kReport), "report");
    EXPECT_EQ(tree_.ReadFile(kList), "list");
}

// A rename made in the list is a batch of its own, undone from the list's menu, and the row
// shows the old name again.
TEST_F(RenamePlanTest, UndoFromTheMenuTakesBackARenameMadeInTheList)
{
    std::vector<tarnwick::test::Row> rows;
    Search(tree_.path(), "12");
    driver_.Then("edit the report's row", [] {
        const HWND list = Item(IDC_RESULTS);
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            if (tarnwick::user::GetListCellText(list, row, 0) == kReport)
                SendMessageA(list, LVM_EDITLABELA, WPARAM(row), 0);
    });
    // Tab takes the name without opening the next row's editor.
    driver_.Key('A', kControl).Type("short.txt").Key(VK_TAB);
    driver_.Then("the file is renamed", [this] {
        EXPECT_EQ(tree_.ReadFile("short.txt"), "report");
        SetFocus(Item(IDC_RESULTS));
    });
    driver_.Key(VK_APPS).Type("u");
    driver_.Then("the undo's plan names the file", [] { EXPECT_EQ(PlanRows()["short.txt"].newName, kReport); });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    KeepRows(rows);
    Run();
    EXPECT_TRUE(driver_.Finished());
    EXPECT_EQ(tree_.ReadFile(kReport), "report");
    EXPECT_FALSE(tree_.Exists("short.txt"));
    bool shown = false;
    for (const auto& row : rows)
        shown = shown || (row.name == kReport && row.length == "27");
    EXPECT_TRUE(shown);
}

// A name holding a character Windows refuses keeps it when cut, so the plan does not offer it:
// the row waits, with its reason, for a name typed in the plan.
TEST_F(RenamePlanTest, ANameCutWithARefusedCharacterWaitsForATypedOne)
{
    tree_.AddFile("a:b long report name.txt", "colon");
    std::map<std::string, PlanRow> planned;
    std::map<std::string, PlanRow> typed;
    Search(tree_.path(), "12");
    ShortenAll();
    driver_.Then("read the plan", [&] { planned = PlanRows(); });
    FocusPlanRow("a:b long report name.txt");
    driver_.Key(VK_F2).Key('A', kControl).Type("a-b.txt").Key(VK_RETURN);
    driver_.Then("read the typed name", [&] { typed = PlanRows(); });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    Run();
    EXPECT_EQ(planned["a:b long report name.txt"],
              (PlanRow{"", "", "Its name holds a character Windows refuses: type a new name"}));
    EXPECT_EQ(typed["a:b long report name.txt"], (PlanRow{"a-b.txt", "7", ""}));
    EXPECT_EQ(tree_.ReadFile("a-b.txt"), "colon");
}


// The plan's Length follows the typing as the list's does, and its counts are grouped as the
// "Found files" caption's are.
TEST_F(RenamePlanTest, ThePlansLengthFollowsTheTypingAndItsCountsGroupThousands)
{
    // With the fixture's two, 1,000 names over the limit.
    for (int file = 0; file < 998; ++file)
        tree_.AddFile("a long file name " + std::to_string(file) + ".txt", "");
    std::string caption;
    std::string status;
    std::string typing;
    std::string refusedThenTyping;
    std::string cancelled;
    std::string applied;
    Search(tree_.path(), "12");
    driver_.Then("read the caption", [&] { caption = Text(Item(IDC_FOUND_FILES)); });
    ShortenAll();
    driver_.Then("read the status", [&] { status = Status(); });
    FocusPlanRow(kReport);
    driver_.Key(VK_F2).Key('A', kControl).Type("abc");
    driver_.Then("read the Length while typing", [&] { typing = PlanRows()[kReport].length; });
    driver_.Type(":").Key(VK_RETURN).AnswerMessageBox();
    driver_.Then("read the Length as the refused name is typed again", [&] { refusedThenTyping = PlanRows()[kReport].length; });
    driver_.Key(VK_ESCAPE);
    driver_.Then("read the Length after ESC", [&] { cancelled = PlanRows()[kReport].length; });
    driver_.Click(IDOK);
    driver_.Then("read the status applied", [&] { applied = Status(); });
    driver_.Key(VK_ESCAPE);
    Run();

    EXPECT_EQ(caption, " Found files: 1,000 (1,000 still over the limit) ");
    EXPECT_EQ(status, "1,000 files to rename");
    EXPECT_EQ(typing, "3");
    EXPECT_EQ(refusedThenTyping, "4");
    EXPECT_EQ(cancelled, "12");
    EXPECT_EQ(applied, "Renamed 1,000 of 1,000");
}

namespace {

// The plan as it opened: its frame, whether it was maximized, the size it goes back to, and
// whether the Note column's right edge was in the rows' view.
struct PlanOpened {
    RECT frame{};
    bool maximized = false;
    RECT normal{};
    bool noteShown = false;
};

class PlanWindowTest : public RenamePlanTest {
protected:
    // Opens the plan of every file over 12 bytes, reads it, does `during` to it and closes it.
    PlanOpened OpenPlan(const std::function<void()>& during = {})
    {
        PlanOpened opened;
        Search(tree_.path(), "12");
        ShortenAll();
        driver_.Then("read the plan's window", [&] {
            const HWND plan = GetActiveWindow();
            GetWindowRect(plan, &opened.frame);
            opened.maximized = IsZoomed(plan) != FALSE;
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(plan, &placement);
            opened.normal = placement.rcNormalPosition;
            RECT note{LVIR_BOUNDS, 4, 0, 0};
            SendMessageA(PlanList(), LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&note));
            RECT client{};
            GetClientRect(PlanList(), &client);
            const bool scrollBar = SendMessageA(PlanList(), LVM_GETITEMCOUNT, 0, 0) > SendMessageA(PlanList(), LVM_GETCOUNTPERPAGE, 0, 0);
            opened.noteShown = note.left >= 0 && note.right <= client.right - (scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            if (during)
                during();
        });
        driver_.Key(VK_ESCAPE);
        Run();
        return opened;
    }
};

constexpr RECT kWork{0, 0, 1280, 984};

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

bool OnWork(const RECT& rect)
{
    return rect.left >= kWork.left && rect.top >= kWork.top && rect.right <= kWork.right && rect.bottom <= kWork.bottom;
}

} // namespace

// At first the plan is as wide as its columns need, within the work area; then it opens at the
// size it was last given, maximized again if it was closed so.
TEST_F(PlanWindowTest, ThePlanOpensShowingEveryColumnAndKeepsTheSizeItWasGiven)
{
    tree_.AddFile("a report whose old name is long enough to widen its column a good deal.txt", "");
    const PlanOpened first = OpenPlan();
    EXPECT_TRUE(first.noteShown);
    EXPECT_TRUE(OnWork(first.frame));
    EXPECT_GT(Width(first.frame), 630) << "wider than the template";
    EXPECT_FALSE(first.maximized);

    const PlanOpened resized = OpenPlan([&] {
        SetWindowPos(GetActiveWindow(), nullptr, 0, 0, Width(first.frame) + 100, Height(first.frame) + 60,
                     SWP_NOZORDER | SWP_NOMOVE);
    });
    EXPECT_EQ(Width(resized.frame), Width(first.frame));
    const PlanOpened again = OpenPlan([] { ShowWindow(GetActiveWindow(), SW_SHOWMAXIMIZED); });
    EXPECT_EQ(Width(again.frame), Width(first.frame) + 100);
    EXPECT_EQ(Height(again.frame), Height(first.frame) + 60);
    EXPECT_TRUE(OnWork(again.frame));

    const PlanOpened maximized = OpenPlan();
    EXPECT_TRUE(maximized.maximized);
    EXPECT_EQ(Width(maximized.normal), Width(first.frame) + 100);
    EXPECT_EQ(Height(maximized.normal), Height(first.frame) + 60);
}

// Columns wider than the screen, or a size kept from a larger screen, give a plan as large as
// the work area; a kept size smaller than the template is not taken.
TEST_F(PlanWindowTest, ThePlanNeverOpensLargerThanTheWorkAreaNorSmallerThanItsTemplate)
{
    struct Case {
        const char* name;
        std::string profile;
        int width;
        int height;
    };
    const Case cases[] = {
        {"columns wider than the screen", "", Width(kWork), -1},
        {"a kept size larger than the screen", "[Rename Plan]\nWidth=3000\nHeight=2000\n", Width(kWork), Height(kWork)},
        {"a kept size smaller than the template", "[Rename Plan]\nWidth=100\nHeight=80\n", Width(kWork), -1},
    };
    const std::string deep(200, 'd');
    tree_.AddFile(deep + "/" + deep + "/a long report name inside.txt", "");
    const std::string profile = config_.path("test_app/test_app.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(profile);
        if (!c.profile.empty()) {
            std::filesystem::create_directories(config_.path("test_app"));
            std::ofstream(profile) << c.profile;
        }
        const PlanOpened opened = OpenPlan();
        EXPECT_TRUE(OnWork(opened.frame));
        EXPECT_EQ(Width(opened.frame), c.width);
        EXPECT_GE(Height(opened.frame), 325);
        if (c.height > 0) {
            EXPECT_EQ(Height(opened.frame), c.height);
        }
    }
}
