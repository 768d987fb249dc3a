// `tarnwick --check --plan`, `--apply` and `--undo` run as a person runs them, with no display at
// all (env -i): the plan read back by Python's csv module, applied as written and after a person
// edited it in a spreadsheet, with files changed in between, and undone.

#include "tests/app/CsvReadBack.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using tarnwick::test::ReadBackWithPython;
using tarnwick::test::TempTree;

namespace {

struct ProgramRun {
    int status = -1;
    std::string errors;
};

// A spreadsheet's save of the plan: the rows' new names set as `edits` says (old name, then new),
// written back as a spreadsheet set to a language with decimal commas writes it: a byte-order
// mark, semicolons, and line feeds alone.
const char g_szEditPlan[] = R"(import csv, sys
edits = dict(zip(sys.argv[3::2], sys.argv[4::2]))
with open(sys.argv[1], newline="", encoding="utf-8", errors="surrogateescape") as f:
    rows = list(csv.reader(f))
column = rows[0].index("new_name")
for row in rows[1:]:
    if row[0] in edits:
        row[column] = edits[row[0]]
with open(sys.argv[2], "w", newline="", encoding="utf-8-sig", errors="surrogateescape") as f:
    csv.writer(f, delimiter=";", lineterminator="\n").writerows(rows)
)";

class ApplyCommandTest : public testing::Test {
protected:
    // Runs the program with only the journal's place in its environment.
    ProgramRun Tarnwick(const std::string& arguments, const std::string& output = "/dev/null", const std::string& environment = {})
    {
        const std::string errors = out_.path("errors.txt");
        const std::string command = "env -i XDG_STATE_HOME='" + state_.path() + "' " + environment + " '" + TARNWICK_PROGRAM + "' "
            + arguments + " > '" + output + "' 2> '" + errors + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out_.ReadFile("errors.txt")};
    }

    // The plan's records through Python's csv module, each field's bytes.
    std::vector<std::vector<std::string>> ReadPlan(const std::string& plan)
    {
        std::vector<std::vector<std::string>> records;
        for (const std::string& record : ReadBackWithPython(plan)) {
            std::vector<std::string> fields;
            for (std::size_t start = 0; start <= record.size();) {
                const std::size_t end = std::min(record.find(' ', start), record.size());
                std::string field;
                for (std::size_t i = start; i + 1 < end; i += 2)
                    field += char(std::stoi(record.substr(i, 2), nullptr, 16));
                fields.push_back(field);
                start = end + 1;
            }
            records.push_back(fields);
        }
        return records;
    }

    // The value of a column in the first record whose name is `name`.
    static std::string Field(const std::vector<std::vector<std::string>>& records, const std::string& name, const std::string& column)
    {
        const auto at = std::size_t(std::find(records[0].begin(), records[0].end(), column) - records[0].begin());
        for (std::size_t i = 1; i < records.size(); ++i)
            if (records[i][0] == name && at < records[i].size())
                return records[i][at];
        ADD_FAILURE() << "no row for " << name;
        return {};
    }

    // Every path below the tree, sorted, folders ending in '/'.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree_.root()))
            paths.push_back(entry.path().string().substr(tree_.path().size() + 1) + (entry.is_directory() ? "/" : ""));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::string Quoted(const std::string& text) const { return "'" + text + "'"; }

    TempTree tree_;
    TempTree out_;
    TempTree state_;
};

const std::string g_deep = std::string(150, 'D') + "/" + std::string(60, 'E');

TEST_F(ApplyCommandTest, APlanAppliedAsWrittenFixesTheTreeAndUndoRestoresIt)
{
    tree_.AddFile("a:b/c?d.txt", "inside");
    tree_.AddFile("con.txt", "device");
    tree_.AddFile("dot.", "dot");
    tree_.AddFile("README", "first");
    tree_.AddFile("Readme", "second");
    tree_.AddFile("caf\xE9.txt", "latin-1");
    // 22 + 151 + 61 + 48 = 282 UTF-16 units: each path is 23 too long for Windows 259.
    for (int i = 0; i < 10; ++i)
        tree_.AddFile(g_deep + "/file " + std::to_string(i) + std::string(38, 'x') + ".txt", std::to_string(i));
    const std::vector<std::string> before = Listing();

    const std::string plan = out_.path("plan.csv");
    const ProgramRun planned = Tarnwick("--check " + Quoted(tree_.path()) + " --for windows --plan", plan);
    EXPECT_EQ(planned.status, 1) << planned.errors;
    const std::vector<std::vector<std::string>> records = ReadPlan(plan);
    ASSERT_GT(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"name", "length", "folder", "path", "new_name", "kind", "problem", "unit", "limit",
                                                    "detail", "profile", "name_limit", "folder_id", "file_id", "note"}));
    EXPECT_EQ(Field(records, "a:b", "new_name"), "a_b");
    EXPECT_EQ(Field(records, "c?d.txt", "new_name"), "c_d.txt");
    EXPECT_EQ(Field(records, "con.txt", "new_name"), "con_.txt");
    EXPECT_EQ(Field(records, "dot.", "new_name"), "dot");
    EXPECT_EQ(Field(records, "README", "new_name"), "");
    EXPECT_EQ(Field(records, "Readme", "new_name"), "Readme (2)");
    EXPECT_EQ(Field(records, "caf\xE9.txt", "new_name"), "caf_.txt");
    EXPECT_EQ(Field(records, "caf\xE9.txt", "problem"), "not-utf8");
    // One folder renamed fixes the ten paths; the files keep their names.
    const std::string folder = std::string(60, 'E');
    EXPECT_EQ(Field(records, folder, "new_name"), std::string(37, 'E'));
    EXPECT_EQ(Field(records, folder, "kind"), "folder");
    EXPECT_EQ(Field(records, folder, "note"), "shortening it fixes 10 paths too long below it; 0 remain");
    const std::string file = "file 3" + std::string(38, 'x') + ".txt";
    EXPECT_EQ(Field(records, file, "new_name"), "");
    EXPECT_EQ(Field(records, file, "note"), "fits once the folders above it are renamed");
    struct stat info {};
    ASSERT_EQ(stat(tree_.path("con.txt").c_str(), &info), 0);
    EXPECT_EQ(Field(records, "con.txt", "file_id").rfind("dev " + std::to_string(info.st_dev) + " ino " + std::to_string(info.st_ino), 0), 0u);

    const ProgramRun applied = Tarnwick("--apply " + Quoted(plan));
    EXPECT_EQ(applied.status, 0) << applied.errors;
    EXPECT_EQ(applied.errors, "7 of 7 renamed, 11 rows without a new name left alone\n");
    EXPECT_EQ(tree_.ReadFile("a_b/c_d.txt"), "inside");
    EXPECT_EQ(tree_.ReadFile("con_.txt"), "device");
    EXPECT_EQ(tree_.ReadFile("Readme (2)"), "second");
    EXPECT_EQ(tree_.ReadFile("README"), "first");
    EXPECT_EQ(tree_.ReadFile(std::string(150, 'D') + "/" + std::string(37, 'E') + "/" + file), "3");
    // Checked again, the tree holds nothing Windows refuses.
    EXPECT_EQ(Tarnwick("--check " + Quoted(tree_.path()) + " --for windows").status, 0);
    // Applied again, every file is now another's name or gone, and nothing is renamed.
    EXPECT_EQ(Tarnwick("--apply " + Quoted(plan)).status, 1);

    const ProgramRun undone = Tarnwick("--undo");
    EXPECT_EQ(undone.status, 0) << undone.errors;
    EXPECT_EQ(undone.errors, "7 of 7 renamed back\n");
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(tree_.ReadFile("a:b/c?d.txt"), "inside");
}

TEST_F(ApplyCommandTest, APlanEditedInASpreadsheetAndFilesChangedSince)
{
    for (const char* name : {"edited:1.txt", "emptied:2.txt", "refused:3.txt", "moved:4.txt", "replaced:5.txt", "kept:6.txt"})
        tree_.AddFile(name, name);
    const std::string plan = out_.path("plan.csv");
    ASSERT_EQ(Tarnwick("--check " + Quoted(tree_.path()) + " --for windows --plan", plan).status, 1);
    std::ofstream(out_.path("edit.py")) << g_szEditPlan;
    const std::string edited = out_.path("edited.csv");
    const std::string edit = "'" + std::string(TARNWICK_PYTHON) + "' '" + out_.path("edit.py") + "' '" + plan + "' '" + edited
        + "' edited:1.txt 'typed by hand.txt' emptied:2.txt '' refused:3.txt 'still:refused.txt'";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    // Since the plan: one file renamed away, one deleted and made anew under its name.
    ASSERT_EQ(std::rename(tree_.path("moved:4.txt").c_str(), tree_.path("elsewhere.txt").c_str()), 0);
    ASSERT_EQ(std::remove(tree_.path("replaced:5.txt").c_str()), 0);
    tree_.AddFile("other.txt");
    tree_.AddFile("replaced:5.txt", "new");

    const ProgramRun applied = Tarnwick("--apply " + Quoted(edited));
    EXPECT_EQ(applied.status, 1);
    const std::string folder = tree_.path() + "/";
    EXPECT_EQ(applied.errors, "2 of 5 renamed, 1 row without a new name left alone\n"
                              "These were skipped:\n"
                              "  " + folder + "moved:4.txt: It is no longer there (renamed or deleted since the plan)\n"
                              "  " + folder + "refused:3.txt: Its new name \"still:refused.txt\" cannot be given: holds \":\", which Windows refuses\n"
                              "  " + folder + "replaced:5.txt: Another file has its name now (it was replaced since the plan)\n");
    EXPECT_EQ(tree_.ReadFile("typed by hand.txt"), "edited:1.txt");
    EXPECT_EQ(tree_.ReadFile("kept_6.txt"), "kept:6.txt");
    EXPECT_TRUE(tree_.Exists("emptied:2.txt"));
    EXPECT_TRUE(tree_.Exists("refused:3.txt"));
    EXPECT_EQ(tree_.ReadFile("replaced:5.txt"), "new");

    // A name another file of the folder has by the destination's rules is refused as well.
    tree_.AddFile("twin:7.txt");
    tree_.AddFile("TAKEN.txt");
    const std::string second = out_.path("second.csv");
    ASSERT_EQ(Tarnwick("--check " + Quoted(tree_.path()) + " --for windows --plan", second).status, 1);
    const std::string retyped = out_.path("retyped.csv");
    const std::string edit2 = "'" + std::string(TARNWICK_PYTHON) + "' '" + out_.path("edit.py") + "' '" + second + "' '" + retyped
        + "' twin:7.txt taken.txt emptied:2.txt '' refused:3.txt ''";
    ASSERT_EQ(std::system(edit2.c_str()), 0);
    const ProgramRun twin = Tarnwick("--apply " + Quoted(retyped));
    EXPECT_EQ(twin.status, 1);
    EXPECT_NE(twin.errors.find("twin:7.txt: Another name of its folder is the same for Windows\n"), std::string::npos) << twin.errors;
    EXPECT_TRUE(tree_.Exists("twin:7.txt"));

    // Undo takes the last batch: only what that apply renamed.
    EXPECT_EQ(Tarnwick("--undo").status, 0);
    EXPECT_TRUE(tree_.Exists("replaced:5.txt"));
    EXPECT_TRUE(tree_.Exists("twin:7.txt"));
    EXPECT_TRUE(tree_.Exists("typed by hand.txt"));
}

TEST_F(ApplyCommandTest, UsageErrorsAndNoWindowEverStarts)
{
    tree_.AddFile("a:b");
    const std::string check = out_.path("check.csv");
    ASSERT_EQ(Tarnwick("--check " + Quoted(tree_.path()) + " --for windows", check).status, 1);
    std::ofstream(out_.path("open.csv")) << "name,new_name\n\"never closed\n";
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"a plan that is not there", "--apply " + Quoted(out_.path("missing.csv")), 2, "cannot be read"},
        {"the check's own CSV", "--apply " + Quoted(check), 2, "is no plan: it has no column profile"},
        {"a quote left open", "--apply " + Quoted(out_.path("open.csv")), 2, "a quoted field is never closed"},
        {"--apply without its plan", "--apply", 2, "lacks its value"},
        {"--apply with a folder", "--apply " + Quoted(check) + " " + Quoted(tree_.path()), 2, "--apply takes the plan alone"},
        {"--plan without a check", "--plan", 2, "--plan goes with --check"},
        {"a replacement the destination refuses", "--check " + Quoted(tree_.path()) + " --for windows --plan --replacement '?'", 2,
         "--replacement must be one character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Tarnwick(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
    // A screen named that cannot be opened changes nothing: no window is opened for these.
    const std::string plan = out_.path("plan.csv");
    ASSERT_EQ(Tarnwick("--check " + Quoted(tree_.path()) + " --for windows --plan --replacement -", plan, "DISPLAY=:65000").status, 1);
    const ProgramRun applied = Tarnwick("--apply " + Quoted(plan), "/dev/null", "DISPLAY=:65000");
    EXPECT_EQ(applied.status, 0) << applied.errors;
    EXPECT_TRUE(tree_.Exists("a-b"));

    // On a terminal (script(1) gives it one) standard error shows how far it is, cleared before
    // the summary; applied again, the file is gone from its old name and is skipped.
    const std::string terminal = out_.path("terminal");
    const std::string command = "script -qec \"env -i XDG_STATE_HOME='" + state_.path() + "' '" + TARNWICK_PROGRAM + "' --apply "
        + Quoted(plan) + "\" /dev/null < /dev/null > '" + terminal + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    const std::string shown = out_.ReadFile("terminal");
    EXPECT_NE(shown.find("1 of 1 - " + tree_.path() + "/\r\x1b[K0 of 1 renamed"), std::string::npos) << shown;
}

} // namespace
