#include "tests/app/TarnwickFixture.h"

#include <dirent.h>

using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

TEST_F(TarnwickTest, ListsEveryFileLongerThanTheLimitInBytes)
{
    tree_.AddFile("ten_bytes_");
    tree_.AddFile("eleven_byte");
    tree_.AddFile(".hidden_file");
    tree_.AddFile("caf\xC3\xA9_menu");              // ten bytes
    tree_.AddFile("a folder with a long name/inner.txt");
    tree_.AddFile("a folder with a long name/x.y");
    std::vector<Row> rows;
    Search(tree_.path(), "10");
    KeepRows(rows);
    Run();
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    const std::vector<Row> expected = {
        {".hidden_file", "12", Folder()},
        {"eleven_byte", "11", Folder()},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(TarnwickTest, MultibyteNamesCountTheirBytes)
{
    tree_.AddFile("d\xC3\xA9j\xC3\xA0.txt"); // six characters, eight bytes
    std::vector<Row> rows;
    Search(tree_.path(), "7");
    KeepRows(rows);
    Run();
    EXPECT_EQ(rows, (std::vector<Row>{{"d\xC3\xA9j\xC3\xA0.txt", "10", Folder()}}));
}

TEST_F(TarnwickTest, RowsFollowTheWalkWithEachSubfolderWhereItIsMet)
{
    tree_.AddFile("a long file name 1");
    tree_.AddFile("sub/a long file name in sub");
    tree_.AddFile("a long file name 2");
    tree_.AddFile("sub2/deeper/a long file name deeper");

    // What the walk must give, from the file system's own listing order.
    std::vector<Row> expected;
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        DIR* dir = opendir(folder.c_str());
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (entry->d_type == DT_DIR)
                walk(folder + "/" + name);
            else if (name.size() > 5)
                expected.push_back({name, std::to_string(name.size()), folder + "/"});
        }
        closedir(dir);
    };
    walk(tree_.path());

    std::vector<Row> first;
    std::vector<Row> second;
    Search(tree_.path(), "5");
    KeepRows(first);
    driver_.Click(IDC_GO);
    KeepRows(second);
    Run();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, first) << "a second run gives the same rows, not twice as many";
}

TEST_F(TarnwickTest, AMissingFolderGivesAnEmptyListAndNoMessage)
{
    tree_.AddFile("a long file name");
    std::vector<Row> before;
    std::vector<Row> after;
    Search(tree_.path(), "3");
    KeepRows(before);
    Search(tree_.path("missing"), "3");
    KeepRows(after);
    Run();
    EXPECT_EQ(before.size(), 1u);
    EXPECT_TRUE(after.empty());
    EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(TarnwickTest, AZeroLimitIsRefusedAndChangesNothing)
{
    tree_.AddFile("a long file name");
    tree_.AddFolder("elsewhere");
    std::vector<Row> rows;
    Search(tree_.path(), "3");
    Search(tree_.path("elsewhere"), "0");
    driver_.AnswerMessageBox();
    KeepRows(rows);
    driver_.Then("the title still shows the last search", [&] { EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path()); });
    Run();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Please specify a non-zero limit to the file length."});
    EXPECT_EQ(driver_.MessageBoxes()[0].caption, "test_app");
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(TarnwickTest, ARefusedLimitEndsGoAfterItsMessage)
{
    tree_.AddFile("a long file name");
    tree_.AddFile("more/another long file name");
    std::vector<Row> rows;
    Search(tree_.path(), "3");
    Search(tree_.path("more"), "12a");
    driver_.AnswerMessageBox();
    KeepRows(rows);
    driver_.Then("the limit field has the focus", [] { EXPECT_EQ(GetFocus(), Item(IDC_LIMIT)); });
    Run();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Please enter a positive integer."});
    EXPECT_EQ(rows.size(), 2u) << "no search ran with the old limit";
}

TEST_F(TarnwickTest, ARelativeFolderIsSearchedOnceFromWhereGoWasPressed)
{
    tree_.AddFile("sub/a long file name");
    tree_.AddFile("sub/sub/a long file name too");
    std::vector<Row> first;
    std::vector<Row> second;
    Search("sub", "3");
    KeepRows(first);
    driver_.Then("the field, the title and the directory hold the folder searched", [&] {
        EXPECT_EQ(Text(Item(IDC_FOLDER)), tree_.path("sub"));
        EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path("sub"));
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        EXPECT_EQ(std::string(current), tree_.path("sub"));
    });
    // GO! again, the folder field untouched: the same folder, not sub/sub.
    Enter(IDC_LIMIT, "3");
    driver_.Key(VK_RETURN);
    KeepRows(second);
    Run();
    std::sort(first.begin(), first.end(), [](const Row& a, const Row& b) { return a.folder < b.folder; });
    const std::vector<Row> expected = {
        {"a long file name", "16", Folder("sub")},
        {"a long file name too", "20", Folder("sub/sub")},
    };
    EXPECT_EQ(first, expected);
    std::sort(second.begin(), second.end(), [](const Row& a, const Row& b) { return a.folder < b.folder; });
    EXPECT_EQ(second, expected);
}
