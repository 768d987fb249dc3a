/*
 * Runs searches through the real dialog over temporary folder trees and compares the rows, the
 * caption and the messages with what the tree holds. A test builds its files, queues a search and
 * the steps that read the dialog, and only then calls Run(), which plays them in order. Values
 * read by the steps go into locals captured by reference, so they are checked after Run(). Rows
 * arrive in the file system's order, so a test either sorts them or works out that order itself.
 */
#include "tests/app/TarnwickFixture.h"

#include "platform/user/clipboard.h"

#include <algorithm>
#include <dirent.h>
#include <functional>

using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

// Checks the edge of the limit of 10: the two names of exactly 10 bytes stay out, and 11 bytes is
// in. Hidden files count like others. The folder's own name is 25 bytes but gets no row, and the
// short names inside it give none either.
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
    // The listing order depends on the file system, so both sides are put in byte order, where "."
    // comes before "e".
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
    // The accented letters take two bytes each, so with ".txt" the name has 1 + 2 + 1 + 2 + 4 = 10
    // bytes. Its 8 characters would pass the limit of 7 too, so it is the "10" in the Length
    // column that shows bytes are counted.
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
    // A std::function, so that the lambda can call itself through the captured reference.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        DIR* dir = opendir(folder.c_str());
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Every folder lists itself and its parent; following them would never end.
            if (name == "." || name == "..")
                continue;
            // Descends at the moment the folder is met, so a subfolder's rows come between those
            // of its parent's files rather than after them.
            if (entry->d_type == DT_DIR)
                walk(folder + "/" + name);
            else if (name.size() > 5)
                expected.push_back({name, std::to_string(name.size()), folder + "/"});
        }
        closedir(dir);
    };
    // Runs after the last file is made and before the search, so both read the same unchanged
    // folders.
    walk(tree_.path());

    std::vector<Row> first;
    std::vector<Row> second;
    Search(tree_.path(), "5");
    KeepRows(first);
    // GO! with the fields untouched must clear the old rows before it fills the list again.
    driver_.Click(IDC_GO);
    KeepRows(second);
    Run();
    // Compared unsorted on purpose, since the order is what is tested.
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, first) << "a second run gives the same rows, not twice as many";
}

// The first search puts a row in the list, so the empty list afterwards shows that the failed
// search cleared it.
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

// The refused search names another, empty folder. If it were taken even in part, the title would
// change or the one row would go.
TEST_F(TarnwickTest, AZeroLimitIsRefusedAndChangesNothing)
{
    tree_.AddFile("a long file name");
    tree_.AddFolder("elsewhere");
    std::vector<Row> rows;
    Search(tree_.path(), "3");
    Search(tree_.path("elsewhere"), "0");
    // The refusal opens a message box, which has to be answered before the later steps can read
    // the dialog.
    driver_.AnswerMessageBox();
    KeepRows(rows);
    driver_.Then("the title still shows the last search", [&] { EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path()); });
    Run();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Please specify a non-zero limit to the file length."});
    EXPECT_EQ(driver_.MessageBoxes()[0].caption, "test_app");
    EXPECT_EQ(rows.size(), 1u);
}

// The first search finds two files, one of them in "more". Had GO! gone on with the old limit of 3
// in "more", one row would be left, so two rows show that no search ran.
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

// +0 and -1 typed into the limit field are no positive integers: GO! says so, gives the field
// back with its whole text selected for typing over, and searches nothing.
TEST_F(TarnwickTest, APlusZeroOrMinusOneLimitIsRefusedAndTheFieldSelected)
{
    tree_.AddFile("a long file name");
    tree_.AddFile("more/another long file name");
    for (const std::string typed : {"+0", "-1"}) {
        SCOPED_TRACE(typed);
        // Boxes add up over both runs of the loop, so the check below counts from here.
        const std::size_t boxesBefore = driver_.MessageBoxes().size();
        std::vector<Row> rows;
        Search(tree_.path(), "3");
        Search(tree_.path("more"), typed);
        driver_.AnswerMessageBox();
        KeepRows(rows);
        // Copies `typed`, so the step holds its own text when it runs.
        driver_.Then("the limit field is given back", [typed] {
            EXPECT_EQ(GetFocus(), Item(IDC_LIMIT));
            EXPECT_EQ(Text(Item(IDC_LIMIT)), typed);
            DWORD start = 0;
            DWORD end = 0;
            SendMessageA(Item(IDC_LIMIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            // From 0 to the text's length, here 2, is the whole field, so the next typing replaces
            // it.
            EXPECT_EQ(end, DWORD(typed.size()));
        });
        Run();
        ASSERT_EQ(driver_.MessageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(driver_.MessageBoxes().back().text, "Please enter a positive integer.");
        EXPECT_EQ(rows.size(), 2u) << "no search ran";
    }
}

// A search makes its folder the current directory, so resolving "sub" a second time would lead to
// sub/sub. That folder exists and holds a long name, so the mistake would show as one row instead
// of two.
TEST_F(TarnwickTest, ARelativeFolderIsSearchedOnceFromWhereGoWasPressed)
{
    tree_.AddFile("sub/a long file name");
    tree_.AddFile("sub/sub/a long file name too");
    std::vector<Row> first;
    std::vector<Row> second;
    Search("sub", "3");
    KeepRows(first);
    // The field now holds the full path, which means the same folder whatever the current
    // directory is. That is why the second GO! is right.
    driver_.Then("the field, the title and the directory hold the folder searched", [&] {
        EXPECT_EQ(Text(Item(IDC_FOLDER)), tree_.path("sub"));
        EXPECT_EQ(Text(Dialog()), "Tarnwick - " + tree_.path("sub"));
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        EXPECT_EQ(std::string(current), tree_.path("sub"));
    });
    // GO! again, the folder field untouched: the same folder, not sub/sub.
    Enter(IDC_LIMIT, "3");
    // RETURN in the limit field acts as GO!.
    driver_.Key(VK_RETURN);
    KeepRows(second);
    Run();
    // Sorting by folder is enough, as each of the two rows has its own folder, and "sub/" sorts
    // before "sub/sub/".
    std::sort(first.begin(), first.end(), [](const Row& a, const Row& b) { return a.folder < b.folder; });
    const std::vector<Row> expected = {
        {"a long file name", "16", Folder("sub")},
        {"a long file name too", "20", Folder("sub/sub")},
    };
    EXPECT_EQ(first, expected);
    std::sort(second.begin(), second.end(), [](const Row& a, const Row& b) { return a.folder < b.folder; });
    EXPECT_EQ(second, expected);
}

// "~/Music" is the Music folder of the home folder, not a folder named "~" here.
TEST_F(TarnwickTest, AFolderTypedWithATildeIsSearchedInTheHomeFolder)
{
    // Both places exist, each with one long name, so the row found tells which meaning "~" was
    // given.
    tree_.AddFile("home/Music/a long song name.ogg");
    tree_.AddFile("~/Music/a decoy song name.ogg");
    // HOME has to stay changed until Run() has ended, because the typed folder is resolved only
    // when the queued GO! is played.
    const tarnwick::test::ScopedEnvironment home("HOME", tree_.path("home").c_str());
    std::vector<Row> rows;
    std::string field;
    Search("~/Music", "3");
    KeepRows(rows);
    driver_.Then("read the field", [&] { field = Text(Item(IDC_FOLDER)); });
    Run();
    EXPECT_EQ(field, tree_.path("home/Music"));
    EXPECT_EQ(rows, (std::vector<Row>{{"a long song name.ogg", "20", Folder("home/Music")}}));
}

TEST_F(TarnwickTest, TheFoundFilesCaptionTellsHowFarTheJobIs)
{
    // `build` fills a fresh tree and gives the folder to search, which may be one that does not
    // exist. `caption` leaves out the blank at each end, and a "*" in it matches a shortened path.
    struct Case {
        const char* name;
        std::function<std::string(const tarnwick::test::TempTree&)> build; // gives the folder to search
        std::string limit;
        std::string caption;
    };
    const Case cases[] = {
        {"some found",
         [](const auto& tree) {
             tree.AddFile("a long file name");
             tree.AddFile("sub/another long file name");
             return tree.path();
         },
         "3", "Found files: 2 (2 still over the limit)"},
        {"none found", [](const auto& tree) { tree.AddFile("short"); return tree.path(); }, "10", "Found files: none"},
        {"thousands grouped",
         [](const auto& tree) {
             // 1,204 files are enough to need a thousands separator in both numbers.
             for (int i = 0; i < 1204; ++i)
                 tree.AddFile("file number " + std::to_string(i));
             return tree.path();
         },
         "3", "Found files: 1,204 (1,204 still over the limit)"},
        {"the folder cannot be read", [](const auto& tree) { return tree.path("missing"); }, "3",
         "Found files: the folder could not be read"},
        {"a folder past the path bound cannot be read",
         [](const auto& tree) {
             // The file shows that one folder too deep to read does not stop the search: its row
             // is still counted next to the complaint.
             tree.AddFile("a long file name");
             tree.AddFolderOfLength(std::size_t(MAX_PATH + 10));
             return tree.path();
         },
         "3", "Found files: 1 (1 still over the limit) (1 folder could not be read: *: the path is too long)"},
        {"two folders that cannot be read: the first is named",
         [](const auto& tree) {
             tree.AddFile("a long file name");
             // Different letters make two separate folders. Either may be met first, so the
             // expected text does not say which one is named.
             tree.AddFolderOfLength(std::size_t(MAX_PATH + 10), 'd');
             tree.AddFolderOfLength(std::size_t(MAX_PATH + 10), 'e');
             return tree.path();
         },
         "3", "Found files: 1 (1 still over the limit) (2 folders could not be read: *: the path is too long, and 1 more)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps the files of one out of the counts of the next. It has to
        // outlive Run(), which is therefore called inside the loop.
        tarnwick::test::TempTree tree;
        std::string caption;
        Search(c.build(tree), c.limit);
        driver_.Then("read the caption", [&] { caption = Text(Item(IDC_FOUND_FILES)); });
        Run();
        // "*" stands for a folder's path, too long to write, which the caption cuts in the middle.
        const std::string expected = " " + c.caption + " ";
        const std::size_t star = expected.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(caption, expected);
            continue;
        }
        const std::string before = expected.substr(0, star);
        const std::string after = expected.substr(star + 1);
        // The size is compared first so that the start and end cannot overlap in a short caption,
        // and at least one character is left for the folder.
        EXPECT_TRUE(caption.size() > before.size() + after.size() && caption.starts_with(before) && caption.ends_with(after))
            << caption << "\ninstead of " << expected;
        // The first ": " after the fixed start must be the one that opens the reason. An earlier
        // one would mean that another folder and its reason were listed before it.
        EXPECT_EQ(caption.find(": ", before.size()), caption.size() - after.size()) << "one folder named";
        const std::string folder = caption.substr(before.size(), caption.size() - before.size() - after.size());
        // The shortened path must begin like the tree's path, have "..." in it and stay under 50
        // characters, though the real one is longer than MAX_PATH.
        EXPECT_TRUE(folder.starts_with(tree.path().substr(0, 12)) && folder.find("...") != std::string::npos && folder.size() < 50)
            << "a long folder keeps its start and end: " << folder;
    }
}

// The caption names the first folder not read; the row menu copies them all, each with why.
TEST_F(TarnwickTest, TheRowMenuCopiesEveryFolderThatCouldNotBeReadWithWhy)
{
    tree_.AddFile("a long file name");
    // AddFolderOfLength gives a path relative to the tree, so the tree's path is put in front to
    // compare with the full paths copied.
    const std::string first = tree_.path() + "/" + tree_.AddFolderOfLength(std::size_t(MAX_PATH + 10), 'd');
    const std::string second = tree_.path() + "/" + tree_.AddFolderOfLength(std::size_t(MAX_PATH + 10), 'e');
    std::string copied;
    Search(tree_.path(), "3");
    driver_.Then("focus the list", [] { SetFocus(Item(IDC_RESULTS)); });
    // The Menu key opens the row menu for the focused list, and "d" is the access key of "Copy
    // folders not read".
    driver_.Key(VK_APPS).Type("d");
    driver_.Then("read the clipboard", [&] { copied = tarnwick::user::ClipboardTextFor(nullptr).value_or("(none)"); });
    Run();
    std::vector<std::string> lines;
    // Splits at line breaks. When none is left, the rest of the text is the last line, and a break
    // at the very end adds no empty line: "a\nb" and "a\nb\n" both give two.
    for (std::size_t start = 0; start < copied.size();) {
        const std::size_t end = copied.find('\n', start);
        lines.push_back(copied.substr(start, end - start));
        start = end == std::string::npos ? copied.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 2u) << copied;
    // The two folders are met in no fixed order. Sorted, the "d" path comes first, as `made` below
    // expects.
    std::sort(lines.begin(), lines.end());
    const std::string reason = ": the path is too long";
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::string& made = i == 0 ? first : second;
        EXPECT_TRUE(lines[i].ends_with(reason)) << lines[i];
        const std::string folder = lines[i].substr(0, lines[i].size() - reason.size());
        // The walk gives up at the first folder whose path is too long, which can lie above the
        // deepest one made. So the reported path need only be a leading part of it, but one at
        // least MAX_PATH - 1 long.
        EXPECT_TRUE(made.starts_with(folder) && folder.size() + 1 >= MAX_PATH) << folder;
    }
}

// Both names start over the limit of 10, with 15 and 16 bytes, so it does not matter which of them
// the list shows first.
TEST_F(TarnwickTest, TheCaptionCountsRenamesThatBringANameWithinTheLimit)
{
    tree_.AddFile("first long name");
    tree_.AddFile("second long name");
    std::vector<std::string> captions;
    // Only queues a reading; the captions are added during Run(), in the order of the calls.
    auto keepCaption = [&] { driver_.Then("read the caption", [&] { captions.push_back(Text(Item(IDC_FOUND_FILES))); }); };
    Search(tree_.path(), "10");
    keepCaption();
    driver_.Then("click the first row", [] {
        RECT label{LVIR_LABEL, 0, 0, 0};
        SendMessageA(Item(IDC_RESULTS), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
        tarnwick::input::Click(Item(IDC_RESULTS), {label.left + 2, (label.top + label.bottom) / 2});
    });
    // "short" has 5 bytes, so the count over the limit drops from 2 to 1, while the row stays
    // listed and the total stays 2.
    driver_.Key(VK_F2).Type("short").Key(VK_RETURN); // within the limit; the next row opens
    keepCaption();
    // Typed into the editor that RETURN opened on the next row. The new name has 17 bytes, so this
    // rename changes neither number.
    driver_.Type("still a long name").Key(VK_RETURN); // over the limit still
    keepCaption();
    Run();
    const std::vector<std::string> expected = {" Found files: 2 (2 still over the limit) ",
                                               " Found files: 2 (1 still over the limit) ",
                                               " Found files: 2 (1 still over the limit) "};
    EXPECT_EQ(captions, expected);
}
