#include "search/RenameRules.h"

#include "platform/base/codepage.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;
using tarnwick::test::TempTree;

TEST(RenameRules, RefusesTheSevenCharactersByWholeCharacters)
{
    struct Case {
        const char* name;
        BOOL refused;
        CodePage page = CodePage::Utf8;
    };
    const Case cases[] = {
        {"short.txt", FALSE}, {"a<b", TRUE}, {"a>b", TRUE}, {"a:b", TRUE}, {"a\"b", TRUE},
        {"a/b", TRUE},        {"a\\b", TRUE}, {"a|b", TRUE}, {"a*b", FALSE}, {"a?b", FALSE},
        {"", FALSE},          {"\x83\x5C.txt", FALSE, CodePage::ShiftJis}, {"\x83\x5C\\", TRUE, CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        EXPECT_EQ(HasRefusedChars(c.name), c.refused) << c.name;
    }
}

namespace {

// The identity a walk would record for the folder at `path`.
FILE_ID_INFO FolderId(const std::string& path)
{
    FILE_ID_INFO id{};
    const HANDLE folder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id));
    CloseHandle(folder);
    return id;
}

BOOL RenameInFolder(const CString& folder, const CString& oldName, const CString& newName)
{
    return ::RenameInFolder(folder, FolderId(std::string(folder)), oldName, newName);
}

} // namespace

TEST(RenameRules, RenamesWithinTheFolderAndNeverOverwrites)
{
    TempTree tree;
    tree.AddFile("a very long name.txt", "mine");
    tree.AddFile("taken.txt", "theirs");
    const CString folder = (tree.path() + "/").c_str();

    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "taken.txt"));
    EXPECT_EQ(tree.ReadFile("a very long name.txt"), "mine");
    EXPECT_EQ(tree.ReadFile("taken.txt"), "theirs");
    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "")) << "the folder itself is not a name";
    EXPECT_TRUE(RenameInFolder(folder, "a very long name.txt", "a very long name.txt"));
    EXPECT_TRUE(RenameInFolder(folder, "a very long name.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("short.txt"), "mine");
    EXPECT_FALSE(RenameInFolder(folder, "a very long name.txt", "again.txt")) << "the old name is gone";
}

TEST(RenameRules, ActsOnlyInTheFolderItWasGiven)
{
    TempTree tree;
    tree.AddFile("listed/a very long name.txt", "listed");
    tree.AddFile("other/a very long name.txt", "other");
    const FILE_ID_INFO listed = FolderId(tree.path("listed"));
    const CString folder = (tree.path("listed") + "/").c_str();

    // The listed folder moves away and a link to another folder takes its name.
    std::filesystem::rename(tree.path("listed"), tree.path("moved"));
    ASSERT_EQ(symlink(tree.path("other").c_str(), tree.path("listed").c_str()), 0);
    EXPECT_FALSE(::RenameInFolder(folder, listed, "a very long name.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("other/a very long name.txt"), "other");
    EXPECT_FALSE(tree.Exists("other/short.txt"));
    EXPECT_EQ(tree.ReadFile("moved/a very long name.txt"), "listed");

    // Back where it was, the folder is the one listed again, and a name holding '\\' is one name.
    ASSERT_EQ(unlink(tree.path("listed").c_str()), 0);
    std::filesystem::rename(tree.path("moved"), tree.path("listed"));
    std::filesystem::rename(tree.path("listed/a very long name.txt"), tree.path("listed/back\\slash.txt"));
    EXPECT_TRUE(::RenameInFolder(folder, listed, "back\\slash.txt", "short.txt"));
    EXPECT_EQ(tree.ReadFile("listed/short.txt"), "listed");
}

TEST(RenameRules, TheNewPathIsBoundedLikeEveryPath)
{
    TempTree tree;
    // A folder that leaves room for a name of exactly ten bytes in the longest path.
    const std::string relative = tree.AddFolderOfLength(std::size_t(MAX_PATH - 1 - 1 - 10));
    tree.AddFile(relative + "/long name", "deep");
    const CString folder = (tree.path(relative) + "/").c_str();

    EXPECT_FALSE(RenameInFolder(folder, "long name", "eleven byte"));
    EXPECT_TRUE(RenameInFolder(folder, "long name", "ten bytes!"));
    EXPECT_EQ(tree.ReadFile(relative + "/ten bytes!"), "deep");
    EXPECT_FALSE(RenameInFolder((tree.path() + "/").c_str(), "x", std::string(256, 'x').c_str()))
        << "a name is at most 255 bytes";
}
