// `tarnwick --check` run as a person runs it, with no display at all (env -i): its CSV, read
// back by Python's csv module, and its exit statuses.

#include "tests/app/CsvReadBack.h"
#include "tests/app/TarnwickFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>

using tarnwick::test::Hex;
using tarnwick::test::ReadBackWithPython;
using tarnwick::test::Record;
using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

struct CheckRun {
    int status = -1;
    std::vector<std::string> records; // as ReadBackWithPython gives them
    std::string errors;               // what it wrote to standard error, here a file
};

// Runs the program with nothing of the caller's environment but `environment`, its output to a
// file.
CheckRun RunCheck(const TempTree& out, const std::string& arguments, const std::string& environment = {})
{
    const std::string csv = out.path("check.csv");
    const std::string command
        = "env -i " + environment + " '" + std::string(TARNWICK_PROGRAM) + "' " + arguments + " > '" + csv + "' 2> '" + csv + ".err'";
    CheckRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.records = ReadBackWithPython(csv);
    run.errors = out.ReadFile("check.csv.err");
    return run;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

class CheckCommandTest : public TarnwickTest {};

// The byte check gives exactly the dialog's rows, in its order, for a tree of names a CSV file
// and a shell must both keep whole.
TEST_F(CheckCommandTest, TheByteCheckGivesTheDialogsRows)
{
    tree_.AddFile("a long name, with a comma.txt");
    tree_.AddFile("sub/\"quoted\" long name.txt");
    tree_.AddFile("sub/=formula looking name.csv");
    tree_.AddFile("sub/deeper/caf\xC3\xA9 au lait long.txt");
    tree_.AddFile("short");
    std::vector<Row> rows;
    Search(tree_.path(), "12");
    driver_.Then("read the rows", [&] { rows = Rows(); });
    Run();
    ASSERT_EQ(rows.size(), 4u);

    TempTree out;
    const CheckRun run = RunCheck(out, "--check " + Quoted(tree_.path()) + " --limit 12");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "") << "progress is for a terminal only";
    ASSERT_EQ(run.records.size(), rows.size() + 1);
    EXPECT_EQ(run.records[0], Record({"name", "length", "folder", "path", "new_name", "kind", "problem", "unit", "limit", "detail"}));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(run.records[i + 1], Record({rows[i].name, rows[i].length, rows[i].folder, rows[i].folder + rows[i].name, "",
                                              "file", "name-too-long", "bytes", "12",
                                              "name is " + rows[i].length + " bytes, over the limit of 12"}));
    }
}

// For every destination, the window's list of problems, saved with Ctrl+S, is the command line's
// CSV record for record: one walk, one check, one way of writing it.
TEST_F(CheckCommandTest, EachDestinationsProblemsInTheWindowAreTheCommandLines)
{
    tree_.AddFile("Algorithm::Diff.3pm.gz");
    tree_.AddFile("Dot./inside");
    tree_.AddFile("con.txt");
    tree_.AddFile(" leading space.txt");
    tree_.AddFile("caf\xC3\xA9.txt");
    tree_.AddFile("cafe\xCC\x81.txt");
    tree_.AddFile("README");
    tree_.AddFile("readme");
    tree_.AddFile("bad \xFF byte");
    tree_.AddFile(std::string(150, 'n') + "/" + std::string(120, 'm') + "\xF0\x9F\x98\x80.txt");
    const char* const keys[] = {"windows", "onedrive", "fat", "encrypted", "mac"};
    TempTree out;
    for (int index = 1; index <= 5; ++index) {
        const std::string key = keys[index - 1];
        SCOPED_TRACE(key);
        const std::string saved = out.path(key + ".csv");
        driver_.Then("choose " + key, [index] {
            const HWND combo = Item(IDC_CHECK_FOR);
            SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
            SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_CHECK_FOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        });
        Enter(IDC_FOLDER, tree_.path());
        driver_.Key(VK_RETURN);
        driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
        driver_.Key('S', tarnwick::input::kControl).Type(saved).Key(VK_RETURN);
        Run();
        const std::vector<std::string> window = ReadBackWithPython(saved);
        const CheckRun run = RunCheck(out, "--check " + Quoted(tree_.path()) + " --for " + key);
        EXPECT_EQ(run.status, 1);
        EXPECT_GE(window.size(), 2u);
        EXPECT_EQ(window, run.records);
    }
}

TEST_F(CheckCommandTest, ADestinationsProblemsAndTheExitStatuses)
{
    tree_.AddFile("Algorithm::Diff.3pm.gz");
    tree_.AddFile("Dot./inside");
    TempTree out;
    const CheckRun windows = RunCheck(out, "--check " + Quoted(tree_.path()) + " --for windows");
    EXPECT_EQ(windows.status, 1);
    ASSERT_EQ(windows.records.size(), 3u);
    const std::string folder = tree_.path() + "/";
    std::vector<std::string> records(windows.records.begin() + 1, windows.records.end());
    std::sort(records.begin(), records.end());
    std::vector<std::string> expected{
        Record({"Algorithm::Diff.3pm.gz", "22", folder, folder + "Algorithm::Diff.3pm.gz", "", "file", "refused-character", "utf16", "",
                "holds \":\", which Windows refuses"}),
        Record({"Dot.", "4", folder, folder + "Dot.", "", "folder", "dot-or-space", "utf16", "", "ends in a dot, which Windows refuses"}),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(records, expected);
    // A screen named, or one that cannot be opened, changes nothing: no window is opened for it.
    for (const char* screen : {"DISPLAY=:65000", "QT_QPA_PLATFORM=offscreen"}) {
        SCOPED_TRACE(screen);
        const CheckRun withScreen = RunCheck(out, "--check " + Quoted(tree_.path()) + " --for windows", screen);
        EXPECT_EQ(withScreen.status, 1);
        EXPECT_EQ(withScreen.records, windows.records);
    }

    // On a terminal (script(1) gives it one) standard error shows how far it is, and is cleared.
    const std::string terminal = out.path("terminal");
    const std::string command = "script -qec \"env -i '" + std::string(TARNWICK_PROGRAM) + "' --check " + Quoted(tree_.path())
        + " --for windows > /dev/null\" /dev/null < /dev/null > '" + terminal + "'";
    // script(1) ends with the program's status: 1, something found.
    const int scriptStatus = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(scriptStatus) && WEXITSTATUS(scriptStatus) == 1) << command;
    const std::string shown = out.ReadFile("terminal");
    EXPECT_NE(shown.find(" found - " + tree_.path()), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;

    struct Case {
        const char* name;
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"nothing found", "--check " + Quoted(tree_.path()) + " --for encrypted", 0},
        {"a folder that cannot be read", "--check " + Quoted(tree_.path("missing")) + " --for fat", 3},
        {"an unknown destination", "--check " + Quoted(tree_.path()) + " --for floppy", 2},
        {"a limit that is no number", "--check " + Quoted(tree_.path()) + " --limit many", 2},
        {"the byte check without a limit", "--check " + Quoted(tree_.path()), 2},
        {"a check without its folder", "--check", 2},
        {"a destination without a check", "--for windows " + Quoted(tree_.path()), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCheck(out, c.arguments).status, c.status);
    }
}

} // namespace

namespace {

// `tarnwick --undo` renames the window's last renames back, as Ctrl+Z does, and says so.
TEST_F(CheckCommandTest, UndoOnTheCommandLineRenamesTheWindowsLastRenamesBack)
{
    tree_.AddFile("a long name to shorten.txt", "kept");
    tree_.AddFile("another long name.txt", "other");
    Search(tree_.path(), "12");
    driver_.Then("focus the first row", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key(VK_F2).Key('A', tarnwick::input::kControl).Type("short.txt").Key(VK_RETURN);
    driver_.Key(VK_ESCAPE);
    Run();
    ASSERT_TRUE(tree_.Exists("short.txt"));

    TempTree out;
    const std::string state = "XDG_STATE_HOME='" + std::string(std::getenv("XDG_STATE_HOME")) + "'";
    const CheckRun undone = RunCheck(out, "--undo", state);
    EXPECT_EQ(undone.status, 0) << undone.errors;
    EXPECT_EQ(undone.errors, "1 of 1 renamed back\n");
    EXPECT_EQ(tree_.ReadFile("a long name to shorten.txt"), "kept");
    EXPECT_FALSE(tree_.Exists("short.txt"));

    const CheckRun again = RunCheck(out, "--undo", state);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.errors, "There are no renames to undo.\n");
    EXPECT_EQ(RunCheck(out, "--undo " + Quoted(tree_.path()), state).status, 2);

    // A file renamed since is left as it is, and named.
    Search(tree_.path(), "12");
    driver_.Then("focus the first row", [] { SetFocus(Item(IDC_RESULTS)); });
    driver_.Key(VK_F2).Key('A', tarnwick::input::kControl).Type("short.txt").Key(VK_RETURN);
    driver_.Key(VK_ESCAPE);
    Run();
    ASSERT_EQ(std::rename(tree_.path("short.txt").c_str(), tree_.path("moved.txt").c_str()), 0);
    const CheckRun skipped = RunCheck(out, "--undo", state);
    EXPECT_EQ(skipped.status, 1);
    EXPECT_EQ(skipped.errors.rfind("0 of 1 renamed back\nThese were left as they are:\n  " + tree_.path() + "/short.txt", 0), 0u)
        << skipped.errors;
}

} // namespace
