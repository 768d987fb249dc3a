#include "platform/kernel/files.h"

#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using tarnwick::test::TempTree;

TEST(CurrentDirectory, FollowsSetAndReportsItsSize)
{
    TempTree tree;
    tree.AddFolder("sub dir");
    ASSERT_TRUE(SetCurrentDirectoryA((tree.path() + "\\sub dir").c_str()));

    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    const std::string expected = tree.path() + "/sub dir";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, expected.size());

    char small[4] = "old";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_STREQ(small, "old");

    // Relative to the current directory, as Windows reads it.
    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), tree.path().size());
}

TEST(CurrentDirectory, FailuresLeaveItWhereItWas)
{
    TempTree tree;
    tree.AddFile("file");
    ASSERT_TRUE(SetCurrentDirectoryA(tree.path().c_str()));
    const std::string tooLong = "/" + std::string(300, 'x');
    for (const char* target : {"", "missing", "file", tooLong.c_str()}) {
        EXPECT_FALSE(SetCurrentDirectoryA(target)) << target;
        char buffer[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, buffer);
        EXPECT_EQ(std::string(buffer), tree.path());
    }
}

class MoveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree_.AddFile("old name.txt", "old content");
        tree_.AddFile("taken.txt", "other content");
        ASSERT_EQ(chdir(tree_.path().c_str()), 0);
    }

    std::string Path(const std::string& name) const { return tree_.path() + "/" + name; }

    TempTree tree_;
};

TEST_F(MoveFileTest, RenamesInPlace)
{
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), Path("new.txt").c_str()));
    EXPECT_FALSE(tree_.Exists("old name.txt"));
    EXPECT_EQ(tree_.ReadFile("new.txt"), "old content");
}

TEST_F(MoveFileTest, ANewPathOfExactly259BytesIsAccepted)
{
    const std::string name(MAX_PATH - 1 - tree_.path().size() - 1, 'n');
    ASSERT_LE(name.size(), 255u) << "the temporary folder's path is too short for this case";
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), Path(name).c_str()));
    EXPECT_EQ(tree_.ReadFile(name), "old content");
}

TEST_F(MoveFileTest, AcceptsBackslashesAndRelativePaths)
{
    EXPECT_TRUE(MoveFileA((tree_.path() + "\\old name.txt").c_str(), "new.txt"));
    EXPECT_EQ(tree_.ReadFile("new.txt"), "old content");
}

TEST_F(MoveFileTest, RenamingToItselfSucceedsAndChangesNothing)
{
    EXPECT_TRUE(MoveFileA(Path("old name.txt").c_str(), (tree_.path() + "\\old name.txt").c_str()));
    EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
}

TEST_F(MoveFileTest, FailuresChangeNothing)
{
    const std::string longName(MAX_PATH - tree_.path().size(), 'n');
    struct Case {
        const char* name;
        std::string from, to;
        DWORD error;
    };
    const Case cases[] = {
        {"name taken", Path("old name.txt"), Path("taken.txt"), ERROR_ALREADY_EXISTS},
        {"asterisk", Path("old name.txt"), Path("a*b.txt"), ERROR_INVALID_NAME},
        {"question mark", Path("old name.txt"), Path("a?b.txt"), ERROR_INVALID_NAME},
        {"colon", Path("old name.txt"), Path("a:b.txt"), ERROR_INVALID_NAME},
        {"vertical bar", Path("old name.txt"), Path("a|b"), ERROR_INVALID_NAME},
        {"control character", Path("old name.txt"), Path("a\tb"), ERROR_INVALID_NAME},
        {"empty name: the folder itself", Path("old name.txt"), tree_.path() + "/", ERROR_INVALID_NAME},
        {"missing source", Path("gone.txt"), Path("new.txt"), ERROR_FILE_NOT_FOUND},
        {"missing self-rename", Path("gone.txt"), Path("gone.txt"), ERROR_FILE_NOT_FOUND},
        {"new path over 259 bytes", Path("old name.txt"), Path(longName), ERROR_FILENAME_EXCED_RANGE},
        {"missing folder", Path("old name.txt"), Path("no/such.txt"), ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(MoveFileA(c.from.c_str(), c.to.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
        EXPECT_EQ(tree_.ReadFile("taken.txt"), "other content");
        EXPECT_FALSE(tree_.Exists("new.txt"));
    }
}

TEST_F(MoveFileTest, NeverReplacesAFolderOrALink)
{
    tree_.AddFolder("folder");
    ASSERT_EQ(symlink("taken.txt", Path("link").c_str()), 0);
    EXPECT_FALSE(MoveFileA(Path("old name.txt").c_str(), Path("folder").c_str()));
    EXPECT_FALSE(MoveFileA(Path("old name.txt").c_str(), Path("link").c_str()));
    EXPECT_EQ(tree_.ReadFile("old name.txt"), "old content");
    EXPECT_EQ(tree_.ReadFile("link"), "other content");
}

TEST(FileNames, WindowsRefusesReservedAndControlCharacters)
{
    for (const char* name : {"plain.txt", "with space", ".hidden", "caf\xC3\xA9"})
        EXPECT_TRUE(tarnwick::IsAcceptableFileName(name)) << name;
    for (const char* name : {"", "a<b", "a>b", "a:b", "a\"b", "a/b", "a\\b", "a|b", "a?b", "a*b", "a\x01"})
        EXPECT_FALSE(tarnwick::IsAcceptableFileName(name)) << name;
}
