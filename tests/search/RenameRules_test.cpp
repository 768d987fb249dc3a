#include "search/RenameRules.h"

#include "platform/base/codepage.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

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
