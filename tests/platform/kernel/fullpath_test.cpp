/*
 * Checks how path text becomes an absolute path: first the folding on its own, then the current
 * directory, the code page and the Windows-style call. A text without '/' has its backslashes
 * turned into separators, while one that holds '/' keeps them as ordinary name characters. Folding
 * works on the text alone, so the folders named need not exist.
 */
#include "platform/kernel/fullpath.h"

#include "platform/base/codepage.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/TempTree.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using tarnwick::FullPath;
using tarnwick::test::TempTree;

TEST(FullPath, FoldsAbsolutePathsLexically)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b/c", "/a/b/c"},
        {"\\a\\b\\c", "/a/b/c"},
        {"/a//b///c", "/a/b/c"},
        {"/a/./b/../c", "/a/c"},
        {"/../../a", "/a"},
        {"/a/b/", "/a/b/"},
        {"/a/b\\*", "/a/b\\*"},
        {"/a/\\/b", "/a/\\/b"},
        {"/a/x\\../b", "/a/x\\../b"},
        {"/a/..\\x/b", "/a/..\\x/b"},
        {"/", "/"},
        {"\\", "/"},
        {"//", "/"},
        {"/a/b/.", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/.b/..c/...", "/a/.b/..c/..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullPath(c.path).value_or("<none>"), c.expected) << c.path;
    EXPECT_FALSE(FullPath(""));
}

TEST(FullPath, RelativeTextsStartFromTheCurrentDirectory)
{
    TempTree tree;
    tree.AddFolder("sub");
    // The current directory belongs to the whole process, so every relative text below resolves
    // against this folder.
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
    const std::string root = FullPath(".").value();
    EXPECT_EQ(root, tree.root().string());
    EXPECT_EQ(FullPath("sub\\x").value(), root + "/sub/x");
    EXPECT_EQ(FullPath("sub/../y/").value(), root + "/y/");
    EXPECT_EQ(FullPath("sub/a\\b").value(), root + "/sub/a\\b") << "a text holding '/' is a Linux path";
}

TEST(FullPath, KeepsTrailBytesEqualToBackslash)
{
    tarnwick::ScopedCodePage page(tarnwick::CodePage::ShiftJis);
    // In Shift-JIS 0x83 leads a two-byte character, so the 0x5C after it is no separator, though
    // the backslashes around it become '/'.
    EXPECT_EQ(FullPath("\\x\\\x83\x5C\\y").value(), "/x/\x83\x5C/y");
    EXPECT_EQ(FullPath("/x/\x95\x5C/y").value(), "/x/\x95\x5C/y");
}

TEST(FullPath, GetFullPathNameReportsTheSizeItNeeds)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The path has 8 characters and needs 9 bytes with its terminator, one more than the buffer. A
    // successful call returns 8, without the terminator.
    EXPECT_EQ(GetFullPathNameA("/abc/def", sizeof buffer, buffer, nullptr), 9u);
    EXPECT_EQ(buffer[0], '#');

    char big[32];
    LPSTR filePart = nullptr;
    EXPECT_EQ(GetFullPathNameA("\\abc\\def", sizeof big, big, &filePart), 8u);
    EXPECT_STREQ(big, "/abc/def");
    EXPECT_STREQ(filePart, "def");

    EXPECT_EQ(GetFullPathNameA("", sizeof big, big, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}
