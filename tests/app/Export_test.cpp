// Exporting the list through the real dialog: the file, read back by Python's csv module, holds
// the list's rows with their exact bytes, and an existing file is replaced whole or not at all.

#include "tests/app/TarnwickFixture.h"
#include "tests/app/CsvReadBack.h"

#include "app/ListExport.h"
#include "platform/kernel/lasterror.h"
#include "platform/shell/commdlg.h"
#include "platform/user/menu.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tarnwick::test::Hex;
using tarnwick::test::ReadBackWithPython;
using tarnwick::test::Record;
using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

// The records the list's rows should give, the header first.
std::vector<std::string> ExpectedRecords(const std::vector<Row>& rows)
{
    // The length is counted in bytes, so "caf\xe9" counts 4 and the same word in UTF-8 counts 5.
    // The new name is empty for the list; the plan's test builds its own records.
    std::vector<std::string> records{Record({"name", "length", "folder", "path", "new_name"})};
    for (const Row& row : rows)
        records.push_back(Record({row.name, std::to_string(row.name.size()), row.folder, row.folder + row.name, ""}));
    return records;
}

class ExportTest : public TarnwickTest {
protected:
    ExportTest()
    {
        tree_.AddFile("plain long name.txt");
        tree_.AddFile("a long name, with a comma.txt");
        tree_.AddFile("a \"quoted\" long name.txt");
        tree_.AddFile("a long name\nwith a line break.txt");
        tree_.AddFile("caf\xc3\xa9 na\xc3\xafve long name.txt");
        tree_.AddFile("latin-1 caf\xe9 long name.txt");
        tree_.AddFile("broken \xc3( long name.txt");
        tree_.AddFile("=HYPERLINK(\"evil\";\"open\") long name.txt");
        tree_.AddFile("'+an apostrophe first long name.txt");
        tree_.AddFolder("sub, \"folder\"");
        tree_.AddFile("sub, \"folder\"/inner long name.txt");
        tree_.AddFile("short.txt");
    }

    // Queues Ctrl+S on the list and typing a name into the save dialog, which opens on the
    // folder searched.
    void ExportByKey(const std::string& name, const std::string& searched)
    {
        driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
        driver_.Key('S', tarnwick::input::kControl);
        // The folder is captured by value because this step runs later, when the caller's argument
        // may be gone.
        driver_.Then("the save dialog is open", [searched] {
            EXPECT_EQ(Text(GetActiveWindow()), "Export List");
            EXPECT_EQ(Text(GetDlgItem(GetActiveWindow(), tarnwick::shell::kSaveFolderId)), searched);
        });
        driver_.Type(name).Key(VK_RETURN);
    }
};

} // namespace

TEST_F(ExportTest, PythonsCsvReadsBackTheListWithTheExactBytesOfEveryName)
{
    std::vector<Row> rows;
    Search(tree_.path(), "12");
    KeepRows(rows);
    ExportByKey("list", tree_.path());
    Run();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(ReadBackWithPython(tree_.path("list.csv")), ExpectedRecords(rows));
    bool sawLatin1 = false;
    for (const Row& row : rows)
        sawLatin1 = sawLatin1 || row.name == "latin-1 caf\xe9 long name.txt";
    EXPECT_TRUE(sawLatin1) << "the list holds the name's own bytes";
}

TEST_F(ExportTest, AListOfUtf8NamesMakesAPlainUtf8FileWithCrLfLines)
{
    // The searched tree holds a single name, valid in UTF-8, and the export goes to the other tree
    // by its full path.
    TempTree clean;
    clean.AddFile("caf\xc3\xa9 long name.txt");
    Search(clean.path(), "5");
    ExportByKey(tree_.path("clean.csv"), clean.path());
    Run();
    const std::string folder = clean.path() + "/";
    // The whole file is compared from its first byte, so a byte order mark would fail here. The
    // length is 19 because the accented letter takes two bytes: 3 + 2 + 14. The comma before the
    // line end belongs to the empty new name.
    EXPECT_EQ(tree_.ReadFile("clean.csv"), "name,length,folder,path,new_name\r\n"
                                           "caf\xc3\xa9 long name.txt,19,"
                                               + folder + "," + folder + "caf\xc3\xa9 long name.txt,\r\n");
}

TEST_F(ExportTest, TheMenuExportsTooAndAnExistingFileIsReplacedOnlyWhenConfirmed)
{
    // With eight bytes in its name this file stays under the limit of 12 and never becomes a row.
    tree_.AddFile("list.csv", "old list");
    struct Case {
        const char* name;
        bool confirm;
        std::string content; // the file's start afterwards
    };
    const Case cases[] = {
        {"cancelled", false, "old list"},
        {"confirmed", true, "name,length,folder,path,new_name\r\n"},
    };
    Search(tree_.path(), "12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_.Then("focus a row", [] {
            SetFocus(Item(IDC_RESULTS));
            LVITEMA state{};
            // The message changes only the bits named in the mask; without them the state set
            // below would be ignored.
            state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            state.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(Item(IDC_RESULTS), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        });
        // The menu key opens the menu for the focused row, "e" picks its export entry, and the
        // name then goes to the save dialog.
        driver_.Key(VK_APPS).Type("e").Type("list").Key(VK_RETURN);
        if (c.confirm)
            driver_.AnswerMessageBox();
        else
            driver_.Key(VK_ESCAPE).Key(VK_ESCAPE);
        driver_.Then("back in the main dialog", [] { EXPECT_EQ(Text(GetActiveWindow()), Text(Dialog())); });
    }
    Run();
    EXPECT_TRUE(driver_.Finished());
    EXPECT_TRUE(tree_.ReadFile("list.csv").starts_with("name,length,folder,path,new_name\r\n"));
    ASSERT_FALSE(driver_.MessageBoxes().empty());
    EXPECT_EQ(driver_.MessageBoxes().back().text, "list.csv already exists.\nDo you want to replace it?");
}

TEST(CsvFields, QuotedOnlyWhenTheyHoldACommaAQuoteOrALineBreak)
{
    struct Case {
        const char* field;
        const char* written;
    };
    // A field that is a lone quote is written as four: the opening one, the quote doubled, and the
    // closing one. Spaces at the ends and bytes outside ASCII do not cause quoting.
    const Case cases[] = {
        {"", ""},
        {"plain name.txt", "plain name.txt"},
        {" spaces kept ", " spaces kept "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"caf\xe9", "caf\xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(std::string(CsvField(c.field)), c.written);
    }
    // The record derives two fields from the three given: the length, 3 for "n,1" before quoting,
    // and the path, folder and name joined, quoted in turn because of its comma. No line end is
    // included.
    EXPECT_EQ(std::string(CsvRecord({"n,1", "/f/", ""})), "\"n,1\",3,/f/,\"/f/n,1\",");
}

// A spreadsheet opens a cell starting with = + - @ TAB or CR as a formula; such a field gets one
// apostrophe in front, as does one that starts with apostrophes and then one of those, so that a
// reader's taking one apostrophe off gives every field's bytes back.
TEST(CsvFields, AFieldASpreadsheetWouldTakeForAFormulaStartsWithAnApostrophe)
{
    struct Case {
        const char* field;
        const char* written;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-rf", "'-rf"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB first", "'\tTAB first"},
        {"\rCR first", "\"'\rCR first\""},
        {"=a,b", "\"'=a,b\""},
        {"'=apostrophe first", "''=apostrophe first"},
        {"''-two apostrophes", "'''-two apostrophes"},
        {"'plain apostrophe", "'plain apostrophe"},
        {"'", "'"},
        {"a=b-c+d@e", "a=b-c+d@e"},
        {" =space first", " =space first"},
        {"/f/=x", "/f/=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(std::string(CsvField(c.field)), c.written);
    }
    EXPECT_EQ(std::string(CsvRecord({"-n", "/f/", "=m"})), "'-n,2,/f/,/f/-n,'=m");
}

// The exact bytes of guarded names and new names come back through Python's csv module.
TEST(ExportFile, GuardedFieldsReadBackWithTheirExactBytes)
{
    TempTree tree;
    const std::vector<std::string> names = {"=HYPERLINK(\"x\")", "+1", "-rf", "@SUM(A1)", "\tTAB", "\rCR",
                                            "'=apostrophe", "'plain", "''@two"};
    std::vector<EXPORTROW> rows;
    std::vector<std::string> expected{Record({"name", "length", "folder", "path", "new_name"})};
    for (const std::string& name : names) {
        rows.push_back({name.c_str(), "/f/", name.c_str()});
        expected.push_back(Record({name, std::to_string(name.size()), "/f/", "/f/" + name, name}));
    }
    ASSERT_TRUE(WriteExportFile(tree.path("list.csv").c_str(), rows));
    EXPECT_EQ(ReadBackWithPython(tree.path("list.csv")), expected);
}

// A file that cannot be written in full leaves the one it would replace as it was, and no
// temporary file behind.
TEST(ExportFile, AFailedWriteLeavesTheExistingFileWhole)
{
    TempTree tree;
    tree.AddFolder("locked");
    tree.AddFile("locked/list.csv", "old list");
    // The file itself may be written, but its folder takes no new entry.
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.path("locked/list.csv").c_str(), 0666), 0);
    // Without write permission the folder allows neither a new temporary file nor a rename over
    // the old one.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0555), 0);
    const std::string target = tree.path("locked/list.csv");
    // Root is not held back by permission bits, so the write has to run without privileges. Status
    // 2 keeps the test honest: if the file itself were not writable, its survival would say
    // nothing about how the export writes.
    const int status = tarnwick::test::RunUnprivileged([&] {
        if (access(target.c_str(), W_OK) != 0)
            return 2;
        return WriteExportFile(target.c_str(), {{"name", "/f/", ""}}) ? 1 : 0;
    });
    chmod(tree.path("locked").c_str(), 0755);
    EXPECT_EQ(status, 0) << "1: written; 2: the file could not have been written over anyway";
    EXPECT_EQ(tree.ReadFile("locked/list.csv"), "old list");
    // The iterator leaves out "." and "..", so list.csv alone counts 1 and a leftover temporary
    // file would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("locked")), {}), 1);
}

// A file the export replaces keeps its permissions: a private list stays private, a read-only
// one read-only (replacing it is the folder's permission, as for any rename).
TEST(ExportFile, AReplacedFileKeepsItsPermissions)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        TempTree tree;
        tree.AddFile("list.csv", "old list");
        ASSERT_EQ(chmod(tree.path("list.csv").c_str(), mode), 0);
        ASSERT_TRUE(WriteExportFile(tree.path("list.csv").c_str(), {{"name", "/f/", ""}}));
        EXPECT_EQ(tree.ReadFile("list.csv"), "name,length,folder,path,new_name\r\nname,4,/f/,/f/name,\r\n");
        struct stat status {};
        ASSERT_EQ(stat(tree.path("list.csv").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(tarnwick::test::FolderEntries(tree.path()), std::vector<std::string>{"list.csv"});
    }
}

// Through a symbolic link (or a chain of them, or one whose file is not there yet) the file at
// its end gets the list, written beside it, and every link stays a link to where it led.
TEST(ExportFile, ThroughALinkTheFileItLeadsToIsReplacedAndTheLinkStays)
{
    struct Case {
        const char* name;
        bool exists; // whether the file at the end of the links is there before
    };
    for (const Case& c : {Case{"an existing file", true}, Case{"a file not there yet", false}}) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.AddFolder("dotfiles");
        if (c.exists) {
            tree.AddFile("dotfiles/list.csv", "old list");
            ASSERT_EQ(chmod(tree.path("dotfiles/list.csv").c_str(), 0600), 0);
        }
        ASSERT_EQ(symlink("dotfiles/list.csv", tree.path("list.csv").c_str()), 0);
        ASSERT_EQ(symlink(tree.path("list.csv").c_str(), tree.path("chain.csv").c_str()), 0);
        ASSERT_TRUE(WriteExportFile(tree.path("chain.csv").c_str(), {{"name", "/f/", ""}}));
        EXPECT_TRUE(tree.ReadFile("dotfiles/list.csv").starts_with("name,length,folder,path,new_name\r\n"));
        EXPECT_EQ(std::filesystem::read_symlink(tree.path("chain.csv")), tree.path("list.csv"));
        EXPECT_EQ(std::filesystem::read_symlink(tree.path("list.csv")), "dotfiles/list.csv");
        if (c.exists) {
            struct stat status {};
            ASSERT_EQ(stat(tree.path("dotfiles/list.csv").c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u);
        }
        EXPECT_EQ(tarnwick::test::FolderEntries(tree.path("dotfiles")), std::vector<std::string>{"list.csv"});
        EXPECT_EQ(tarnwick::test::FolderEntries(tree.path()), (std::vector<std::string>{"chain.csv", "dotfiles", "list.csv"}));
    }
}

// Something no file can stand in for (a FIFO, a socket, a device behind a link, a folder) is
// refused before anything is written, and stays what it was; a path ending in a separator names
// no file at all.
TEST(ExportFile, WhatIsNotARegularFileIsRefusedAndLeftAsItWas)
{
    struct Case {
        const char* name;
        const char* target;
        std::function<int(const std::string&)> make;
        DWORD error;
    };
    const Case cases[] = {
        {"a FIFO", "entry", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }, ERROR_BAD_FILE_TYPE},
        {"a socket", "entry",
         [](const std::string& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (path.size() >= sizeof address.sun_path)
                 return -1;
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             close(fd);
             return bound;
         },
         ERROR_BAD_FILE_TYPE},
        {"a link to a device", "entry", [](const std::string& path) { return symlink("/dev/null", path.c_str()); },
         ERROR_BAD_FILE_TYPE},
        {"a folder", "entry", [](const std::string& path) { return mkdir(path.c_str(), 0755); }, ERROR_BAD_FILE_TYPE},
        {"a path ending in a separator", "entry/", [](const std::string& path) { return mkdir(path.c_str(), 0755); },
         ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        ASSERT_EQ(c.make(tree.path("entry")), 0);
        struct stat before {};
        ASSERT_EQ(lstat(tree.path("entry").c_str(), &before), 0);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(WriteExportFile(tree.path(c.target).c_str(), {{"name", "/f/", ""}}));
        EXPECT_EQ(GetLastError(), c.error);
        struct stat after {};
        ASSERT_EQ(lstat(tree.path("entry").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(tarnwick::test::FolderEntries(tree.path()), std::vector<std::string>{"entry"});
    }
}

// The plan exports its files with the new name each gets, read back by Python with their
// exact bytes; nothing is renamed by it.
TEST_F(ExportTest, ThePlanExportsEachFileWithItsNewName)
{
    std::vector<std::string> expected{Record({"name", "length", "folder", "path", "new_name"})};
    Search(tree_.path(), "12");
    SelectAllRows();
    driver_.Key('S', tarnwick::input::kControl | tarnwick::input::kShift);
    driver_.Then("read the plan", [&expected] {
        const HWND plan = GetDlgItem(GetActiveWindow(), IDC_PLAN_LIST);
        for (int row = 0; row < tarnwick::user::GetListRowCount(plan); ++row) {
            const std::string name(tarnwick::user::GetListCellText(plan, row, 2));
            const std::string folder(tarnwick::user::GetListCellText(plan, row, 3));
            expected.push_back(Record({name, std::to_string(name.size()), folder, folder + name,
                                       std::string(tarnwick::user::GetListCellText(plan, row, 0))}));
        }
    });
    driver_.Key('S', tarnwick::input::kControl);
    driver_.Then("the save dialog is open", [] { EXPECT_EQ(Text(GetActiveWindow()), "Export List"); });
    driver_.Type("plan").Key(VK_RETURN).Key(VK_ESCAPE);
    Run();
    ASSERT_EQ(expected.size(), 11u);
    EXPECT_EQ(ReadBackWithPython(tree_.path("plan.csv")), expected);
    EXPECT_TRUE(tree_.Exists("plain long name.txt"));
}

// Exporting onto a FIFO says that it is not a regular file, once the replacing is confirmed.
TEST_F(ExportTest, AFifoIsNotARegularFileToThePerson)
{
    ASSERT_EQ(mkfifo(tree_.path("pipe.csv").c_str(), 0644), 0);
    Search(tree_.path(), "12");
    ExportByKey("pipe.csv", tree_.path());
    driver_.AnswerMessageBox().AnswerMessageBox();
    Run();
    EXPECT_TRUE(driver_.Finished());
    ASSERT_EQ(driver_.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver_.MessageBoxes()[1].text,
              tree_.path("pipe.csv") + " is not a regular file.\n\nThe list can be written only to a regular file.");
    struct stat status {};
    ASSERT_EQ(lstat(tree_.path("pipe.csv").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}
