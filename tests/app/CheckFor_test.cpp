// The "Check for" choice in the window: each destination's limit, unit and destination folder,
// kept between runs; the rows of a destination's problems, files and folders alike; and a folder
// renamed in place, with every row below it following.

#include "tests/app/TarnwickFixture.h"

#include "platform/user/controls.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>

using tarnwick::input::kAlt;
using tarnwick::input::kControl;
using tarnwick::test::TarnwickTest;

namespace {

// The profiles in the choice's order.
enum { kBytes, kWindows, kOneDrive, kFat, kEncrypted, kMac };

struct ProblemRow {
    std::string name;
    std::string length;
    std::string folder;
    std::string problem;
    bool operator==(const ProblemRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ProblemRow& row)
{
    return out << "{" << row.name << ", " << row.length << ", " << row.folder << ", " << row.problem << "}";
}

class CheckForTest : public TarnwickTest {
protected:
    // Queues choosing a destination as the mouse does: the selection, and the parent told of it.
    void Choose(int index)
    {
        driver_.Then("choose destination " + std::to_string(index), [index] {
            const HWND combo = Item(IDC_CHECK_FOR);
            SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
            SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_CHECK_FOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        });
    }

    static std::vector<ProblemRow> ProblemRows()
    {
        const HWND list = Item(IDC_RESULTS);
        std::vector<ProblemRow> rows;
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            rows.push_back({std::string(tarnwick::user::GetListCellText(list, row, 0)), std::string(tarnwick::user::GetListCellText(list, row, 1)),
                            std::string(tarnwick::user::GetListCellText(list, row, 2)), std::string(tarnwick::user::GetListCellText(list, row, 3))});
        return rows;
    }

    static std::string Caption() { return Text(Item(IDC_FOUND_FILES)); }

    std::string Settings() const
    {
        std::ifstream file(config_.path("test_app/test_app.ini"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Each destination puts its own limit into the field and names its unit; only those with a path
// limit take a destination folder.
TEST_F(CheckForTest, ChoosingADestinationShowsItsLimitUnitAndFolder)
{
    struct Case {
        int index;
        const char* limit;
        const char* unit;
        const char* into; // nullptr: the field is disabled
    };
    const Case cases[] = {
        {kWindows, "255", "UTF-16 units", "C:\\Users\\me\\Documents\\"},
        {kOneDrive, "255", "characters", "Documents/"},
        {kFat, "255", "UTF-16 units", nullptr},
        {kEncrypted, "143", "bytes", nullptr},
        {kMac, "255", "bytes", nullptr},
    };
    driver_.Then("a first run checks name lengths in bytes from 0", [] {
        EXPECT_EQ(SendMessageA(Item(IDC_CHECK_FOR), CB_GETCURSEL, 0, 0), kBytes);
        EXPECT_EQ(Text(Item(IDC_LIMIT)), "0");
        EXPECT_EQ(Text(Item(IDC_LIMIT_UNIT)), "characters");
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_INTO)));
    });
    for (const Case& c : cases) {
        Choose(c.index);
        driver_.Then(std::string("the fields of ") + c.unit, [c] {
            EXPECT_EQ(Text(Item(IDC_LIMIT)), c.limit);
            EXPECT_EQ(Text(Item(IDC_LIMIT_UNIT)), c.unit);
            EXPECT_EQ(IsWindowEnabled(Item(IDC_INTO)) != FALSE, c.into != nullptr);
            EXPECT_EQ(Text(Item(IDC_INTO)), c.into != nullptr ? c.into : "");
        });
    }
    // A limit typed for one destination is its own: the byte check gets back what it had.
    Enter(IDC_LIMIT, "130");
    Choose(kBytes);
    driver_.Then("the byte check's limit is back", [] { EXPECT_EQ(Text(Item(IDC_LIMIT)), "0"); });
    Choose(kMac);
    driver_.Then("the Mac keeps the limit typed", [] { EXPECT_EQ(Text(Item(IDC_LIMIT)), "130"); });
    // From the keyboard: the label's mnemonic reaches the choice, whose arrows change it.
    driver_.Key('F', kAlt).Key(VK_UP);
    driver_.Then("Alt+F and Up choose the encrypted folder", [] {
        EXPECT_EQ(GetFocus(), Item(IDC_CHECK_FOR));
        EXPECT_EQ(SendMessageA(Item(IDC_CHECK_FOR), CB_GETCURSEL, 0, 0), kEncrypted);
        EXPECT_EQ(Text(Item(IDC_LIMIT)), "143");
    });
    Run();
}

// The choice, a destination folder and a limit changed from the destination's own are kept
// with the window's place; the byte check always starts from 0.
TEST_F(CheckForTest, TheChoiceIsKeptBetweenRuns)
{
    Choose(kOneDrive);
    Enter(IDC_LIMIT, "130");
    Enter(IDC_INTO, "Shared/Team/");
    Run();
    const std::string settings = Settings();
    EXPECT_NE(settings.find("For=onedrive"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Limit.onedrive=130"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Into.onedrive=Shared/Team/"), std::string::npos) << settings;
    // What is as the destination has it is not written, so that a better figure reaches it.
    EXPECT_EQ(settings.find("Limit.windows"), std::string::npos) << settings;

    driver_.Then("the next run starts where this one ended", [] {
        EXPECT_EQ(SendMessageA(Item(IDC_CHECK_FOR), CB_GETCURSEL, 0, 0), kOneDrive);
        EXPECT_EQ(Text(Item(IDC_LIMIT)), "130");
        EXPECT_EQ(Text(Item(IDC_INTO)), "Shared/Team/");
        EXPECT_EQ(Text(Item(IDC_LIMIT_UNIT)), "characters");
    });
    Choose(kBytes);
    Enter(IDC_LIMIT, "40");
    Run();
    driver_.Then("the byte check starts at 0 again", [] {
        EXPECT_EQ(SendMessageA(Item(IDC_CHECK_FOR), CB_GETCURSEL, 0, 0), kBytes);
        EXPECT_EQ(Text(Item(IDC_LIMIT)), "0");
    });
    Run();
}

// A folder a destination refuses is a row of its own, marked as a folder; renaming it in place
// moves every row below it to its new path and checks them again, and undo puts it all back.
// Renaming one of two twins fixes both their rows.
TEST_F(CheckForTest, AFolderRenamedInPlaceTakesTheRowsBelowItAlong)
{
    tree_.AddFile("plans: 2026/a long file name.txt", "a");
    tree_.AddFile("FAQ.html", "upper");
    tree_.AddFile("faq.html", "lower");
    Choose(kOneDrive);
    Enter(IDC_LIMIT, "19");
    driver_.Key(VK_RETURN);
    std::vector<ProblemRow> found;
    driver_.Then("read the rows", [&found] { found = ProblemRows(); });
    driver_.Then("the caption counts problems, files and folders", [] {
        EXPECT_EQ(Caption(), " Found files: 4 problems in 3 files and 1 folder (4 still over the limit) ");
        EXPECT_EQ(tarnwick::user::GetListColumns(Item(IDC_RESULTS)).size(), 4u);
    });

    // The folder's editor holds its name alone; the new name is checked against OneDrive too.
    ClickRow(0);
    driver_.Key(VK_F2);
    driver_.Then("the editor holds the folder's name", [] {
        EXPECT_EQ(Text(tarnwick::user::GetListEditor(Item(IDC_RESULTS))), "plans: 2026");
    });
    driver_.Key('A', kControl).Type("desktop.ini").Key(VK_RETURN).AnswerMessageBox();
    driver_.Key('A', kControl).Type("plans 2026").Key(VK_RETURN);
    driver_.Key(VK_ESCAPE); // the editor moved on to the next row
    std::vector<ProblemRow> renamed;
    driver_.Then("read the rows", [&renamed] { renamed = ProblemRows(); });
    driver_.Then("the folder's problem left the count", [] {
        EXPECT_EQ(Caption(), " Found files: 4 problems in 3 files and 1 folder (3 still over the limit) ");
    });
    // Undo of the folder's rename takes the row below back to its first path.
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).Click(IDOK).Key(VK_ESCAPE);
    std::vector<ProblemRow> undone;
    driver_.Then("read the rows", [&undone] { undone = ProblemRows(); });
    // One twin renamed: the other is no longer its twin either.
    driver_.Then("edit FAQ.html", [] {
        const HWND list = Item(IDC_RESULTS);
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            if (tarnwick::user::GetListCellText(list, row, 0) == "FAQ.html")
                SendMessageA(list, LVM_EDITLABELA, WPARAM(row), 0);
    });
    driver_.Key('A', kControl).Type("FAQ (upper).html").Key(VK_RETURN);
    // The editor moves on to the next row, if there is one.
    driver_.Then("leave any editor", [] { SendMessageA(Item(IDC_RESULTS), LVM_CANCELEDITLABEL, 0, 0); });
    std::vector<ProblemRow> twins;
    driver_.Then("read the rows", [&twins] { twins = ProblemRows(); });
    Run();

    const std::string top = Folder();
    const std::string below = Folder("plans: 2026");
    const std::string moved = Folder("plans 2026");
    ASSERT_EQ(found.size(), 4u);
    // The twins come at the end of their folder's listing, in the order the file system lists them.
    if (found[2].name == "faq.html")
        std::swap(found[2], found[3]);
    const std::vector<ProblemRow> expected = {
        {"plans: 2026/", "11", top, "holds \":\", which OneDrive refuses"},
        {"a long file name.txt", "20", below, "name is 20 characters; OneDrive takes 19"},
        {"FAQ.html", "8", top, "same name as \"faq.html\" ignoring case, for OneDrive"},
        {"faq.html", "8", top, "same name as \"FAQ.html\" ignoring case, for OneDrive"},
    };
    EXPECT_EQ(found, expected);
    ASSERT_GE(driver_.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver_.MessageBoxes()[0].text,
              "OneDrive cannot take this name (a name OneDrive reserves).\n\nPlease choose another name.  The file has not been renamed.");
    ASSERT_EQ(renamed.size(), 4u);
    EXPECT_EQ(renamed[0], (ProblemRow{"plans 2026/", "10", top, "fixed (was: holds \":\", which OneDrive refuses)"}));
    EXPECT_EQ(renamed[1], (ProblemRow{"a long file name.txt", "20", moved, "name is 20 characters; OneDrive takes 19"}));
    ASSERT_EQ(undone.size(), 4u);
    EXPECT_EQ(undone[0].name, "plans: 2026/");
    EXPECT_EQ(undone[0].problem, "holds \":\", which OneDrive refuses");
    EXPECT_EQ(undone[1].folder, below);
    EXPECT_TRUE(std::filesystem::exists(below + "a long file name.txt"));
    int nFixedTwins = 0;
    for (const ProblemRow& row : twins)
        nFixedTwins += row.problem.starts_with("fixed (was: same name as") ? 1 : 0;
    EXPECT_EQ(nFixedTwins, 2);
    EXPECT_TRUE(std::filesystem::exists(top + "FAQ (upper).html"));
}

// A path that runs past the destination's limit because of its folder is fixed by renaming the
// folder: the path row below follows the rename and leaves the count, and its Length is the path's.
TEST_F(CheckForTest, AFolderRenameThatShortensAPathBelowFixesItsRow)
{
    // Windows counts from "C:\x\" (5 units); a file's path may be 259. A folder of 200 and a
    // file name of 60 make 5 + 201 + 60 = 266; the folder renamed to 190 makes 256.
    const std::string refusedFolder = ":" + std::string(199, 'f');
    const std::string name = std::string(56, 'n') + ".txt";
    tree_.AddFile(refusedFolder + "/" + name, "x");
    Choose(kWindows);
    Enter(IDC_INTO, "C:\\x");
    driver_.Key(VK_RETURN);
    std::vector<ProblemRow> found;
    driver_.Then("read the rows", [&found] { found = ProblemRows(); });
    ClickRow(0);
    driver_.Key(VK_F2).Key('A', kControl).Type(std::string(190, 'f')).Key(VK_RETURN).Key(VK_ESCAPE);
    std::vector<ProblemRow> renamed;
    driver_.Then("read the rows", [&renamed] { renamed = ProblemRows(); });
    driver_.Then("nothing is left over the limit", [] {
        EXPECT_EQ(Caption(), " Found files: 2 problems in 1 file and 1 folder (0 still over the limit) ");
    });
    Run();
    const std::string shortFolder(190, 'f');
    EXPECT_EQ(found, (std::vector<ProblemRow>{
                         {refusedFolder + "/", "200", Folder(), "holds \":\", which Windows refuses"},
                         {name, "266", Folder(refusedFolder), "path is 266 UTF-16 units; Windows takes 259"},
                     }));
    EXPECT_EQ(renamed, (std::vector<ProblemRow>{
                           {shortFolder + "/", "190", Folder(), "fixed (was: holds \":\", which Windows refuses)"},
                           {name, "256", Folder(shortFolder), "fixed (was: path is 266 UTF-16 units; Windows takes 259)"},
                       }));
}

// "Fix all for this destination" plans a name for every file and folder still refused, cuts the
// folder that makes two paths fit, renames the deepest first as one batch, and the rows follow;
// one undo puts the whole tree back.
TEST_F(CheckForTest, FixAllMendsEveryProblemAndOneUndoTakesItBack)
{
    const std::string longFolder(200, 'f');
    const std::string first = std::string(56, 'a') + ".txt";
    const std::string second = std::string(56, 'b') + ".txt";
    tree_.AddFile("bad:dir/inner?.txt", "inner");
    tree_.AddFile("FAQ.html", "upper");
    tree_.AddFile("faq.html", "lower");
    tree_.AddFile("con.txt", "device");
    tree_.AddFile(longFolder + "/" + first, "a");
    tree_.AddFile(longFolder + "/" + second, "b");
    Choose(kWindows);
    Enter(IDC_INTO, "C:\\x");
    driver_.Key(VK_RETURN);
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key(VK_APPS).Type("f");
    std::map<std::string, std::string> planned; // old name -> new name
    std::string note;
    std::string status;
    driver_.Then("read the plan", [&] {
        status = Text(GetDlgItem(GetActiveWindow(), IDC_PLAN_STATUS));
        const HWND list = GetDlgItem(GetActiveWindow(), IDC_PLAN_LIST);
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row) {
            planned[std::string(tarnwick::user::GetListCellText(list, row, 2))] = std::string(tarnwick::user::GetListCellText(list, row, 0));
            if (tarnwick::user::GetListCellText(list, row, 2) == longFolder)
                note = std::string(tarnwick::user::GetListCellText(list, row, 4));
        }
    });
    driver_.Click(IDOK).Key(VK_ESCAPE);
    std::vector<ProblemRow> fixed;
    driver_.Then("read the rows", [&fixed] { fixed = ProblemRows(); });
    driver_.Then("nothing is left to fix", [] { EXPECT_NE(Caption().find("(0 still over the limit)"), std::string::npos) << Caption(); });
    Run();

    const std::string cut(193, 'f');
    EXPECT_EQ(planned["bad:dir"], "bad_dir");
    EXPECT_EQ(planned["inner?.txt"], "inner_.txt");
    EXPECT_EQ(planned["con.txt"], "con_.txt");
    EXPECT_EQ(planned["faq.html"], "faq (2).html");
    EXPECT_EQ(planned[longFolder], cut);
    EXPECT_EQ(note, "shortening it fixes 2 paths too long below it; 0 remain");
    EXPECT_EQ(status, "5 files to rename; 0 paths stay too long");
    for (const char* path : {"bad_dir/inner_.txt", "FAQ.html", "faq (2).html", "con_.txt"})
        EXPECT_TRUE(std::filesystem::exists(Folder() + path)) << path;
    EXPECT_TRUE(std::filesystem::exists(Folder(cut) + first));
    EXPECT_TRUE(std::filesystem::exists(Folder(cut) + second));
    for (const ProblemRow& row : fixed)
        EXPECT_TRUE(row.problem.starts_with("fixed (was: ")) << row;
    const auto moved = std::find_if(fixed.begin(), fixed.end(), [&](const ProblemRow& row) { return row.name == "inner_.txt"; });
    ASSERT_NE(moved, fixed.end());
    EXPECT_EQ(moved->folder, Folder("bad_dir"));

    // One undo renames the whole batch back.
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).Click(IDOK).Key(VK_ESCAPE);
    Run();
    for (const char* path : {"bad:dir/inner?.txt", "faq.html", "con.txt"})
        EXPECT_TRUE(std::filesystem::exists(Folder() + path)) << path;
    EXPECT_TRUE(std::filesystem::exists(Folder(longFolder) + first));
}

// A folder replaced between the plan and Apply, with many rows in it, is refused for each of
// them, though Apply opens it once for them all; the other folder's rows are renamed.
TEST_F(CheckForTest, FixAllSkipsEveryRowOfAFolderReplacedSinceThePlan)
{
    for (int i = 0; i < 30; ++i)
        tree_.AddFile("box/f " + std::to_string(i) + ":x.txt", "listed");
    for (int i = 0; i < 5; ++i)
        tree_.AddFile("keep/g " + std::to_string(i) + ":x.txt", "kept");
    Choose(kWindows);
    driver_.Key(VK_RETURN);
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key(VK_APPS).Type("f");
    driver_.Then("replace the folder", [this] {
        std::filesystem::rename(Folder("box"), Folder("box moved"));
        for (int i = 0; i < 30; ++i)
            tree_.AddFile("box/f " + std::to_string(i) + ":x.txt", "impostor");
    });
    driver_.Click(IDOK);
    std::map<std::string, std::string> notes; // folder and old name -> note
    std::string status;
    driver_.Then("read the plan applied", [&] {
        const HWND list = GetDlgItem(GetActiveWindow(), IDC_PLAN_LIST);
        for (int row = 0; row < tarnwick::user::GetListRowCount(list); ++row)
            notes[std::string(tarnwick::user::GetListCellText(list, row, 3)) + std::string(tarnwick::user::GetListCellText(list, row, 2))] =
                std::string(tarnwick::user::GetListCellText(list, row, 4));
        status = Text(GetDlgItem(GetActiveWindow(), IDC_PLAN_STATUS));
    });
    driver_.Key(VK_ESCAPE);
    Run();

    EXPECT_EQ(status, "Renamed 5 of 35, 30 skipped");
    ASSERT_EQ(notes.size(), 35u);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f " + std::to_string(i) + ":x.txt";
        EXPECT_EQ(notes[Folder("box") + name], "Skipped: The file is no longer there.") << name;
        EXPECT_EQ(tree_.ReadFile("box/" + name), "impostor");
        EXPECT_EQ(tree_.ReadFile("box moved/" + name), "listed");
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(notes[Folder("keep") + "g " + std::to_string(i) + ":x.txt"], "Renamed");
        EXPECT_EQ(tree_.ReadFile("keep/g " + std::to_string(i) + "_x.txt"), "kept");
    }
}

// Folders renamed after the files inside them, two deep: after Apply each row shows its new
// name in its folder's new path, and after the undo, which renames the folders back first, each
// shows its old name where it was, and the disk is as it was.
TEST_F(CheckForTest, TheRowsFollowAFixAllAndItsUndoOfFoldersRenamedAfterTheFilesInThem)
{
    tree_.AddFile("a:1/b:2/f?.txt", "f");
    tree_.AddFile("a:1/b:2/g?.txt", "g");
    tree_.AddFile("a:1/h?.txt", "h");
    tree_.AddFile("c:3/i?.txt", "i");
    Choose(kWindows);
    driver_.Key(VK_RETURN);
    std::set<std::pair<std::string, std::string>> found;
    const auto Read = [](std::set<std::pair<std::string, std::string>>& into) {
        return [&into] {
            for (const ProblemRow& row : ProblemRows())
                into.emplace(row.folder, row.name);
        };
    };
    driver_.Then("read the rows", Read(found));
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key(VK_APPS).Type("f").Click(IDOK).Key(VK_ESCAPE);
    std::set<std::pair<std::string, std::string>> fixed;
    driver_.Then("read the rows fixed", Read(fixed));
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key('Z', kControl).Click(IDOK).Key(VK_ESCAPE);
    std::set<std::pair<std::string, std::string>> undone;
    driver_.Then("read the rows undone", Read(undone));
    Run();

    const std::set<std::pair<std::string, std::string>> before = {
        {Folder(), "a:1/"}, {Folder(), "c:3/"}, {Folder("a:1"), "b:2/"}, {Folder("a:1"), "h?.txt"},
        {Folder("a:1/b:2"), "f?.txt"}, {Folder("a:1/b:2"), "g?.txt"}, {Folder("c:3"), "i?.txt"},
    };
    EXPECT_EQ(found, before);
    EXPECT_EQ(fixed, (std::set<std::pair<std::string, std::string>>{
                         {Folder(), "a_1/"}, {Folder(), "c_3/"}, {Folder("a_1"), "b_2/"}, {Folder("a_1"), "h_.txt"},
                         {Folder("a_1/b_2"), "f_.txt"}, {Folder("a_1/b_2"), "g_.txt"}, {Folder("c_3"), "i_.txt"},
                     }));
    EXPECT_EQ(undone, before);
    EXPECT_EQ(tree_.ReadFile("a:1/b:2/f?.txt"), "f");
    EXPECT_EQ(tree_.ReadFile("a:1/b:2/g?.txt"), "g");
    EXPECT_EQ(tree_.ReadFile("a:1/h?.txt"), "h");
    EXPECT_EQ(tree_.ReadFile("c:3/i?.txt"), "i");
}

} // namespace
