/*
 * Checks how CPathParts splits a path into drive, folder, stem and extension and how MakePath
 * joins them again. The folder test clears stem and extension, so what MakePath returns is the
 * folder alone. Its cases set the code page before the path is split, since that decides whether a
 * backslash byte is a separator or half of a character.
 */
#include "search/PathParts.h"

#include "platform/base/codepage.h"

#include <gtest/gtest.h>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

TEST(PathParts, SplitsAndComposesAgain)
{
    CPathParts parts("C:\\a\\b\\file.txt");
    EXPECT_EQ(parts.GetDrive(), "C:");
    EXPECT_EQ(parts.GetDir(), "\\a\\b\\");
    EXPECT_EQ(parts.GetFName(), "file");
    EXPECT_EQ(parts.GetExt(), ".txt");
    EXPECT_STREQ(parts.MakePath(), "C:\\a\\b\\file.txt");

    parts.SetFName("other");
    // An extension given without its dot gets one.
    parts.SetExt("md");
    EXPECT_STREQ(parts.MakePath(), "C:\\a\\b\\other.md");
}

TEST(PathParts, FolderOfAFileEndsInASeparator)
{
    // One slash, MAX_PATH - 3 letters and one slash make MAX_PATH - 1 bytes, so the folder and its
    // NUL fill MAX_PATH exactly, while the input with its file name is one byte longer.
    const std::string deepest = "/" + std::string(MAX_PATH - 3, 'd') + "/"; // 4095 bytes
    struct Case {
        const char* name;
        std::string path;
        std::string folder;
        CodePage page = CodePage::SingleByte;
    };
    const Case cases[] = {
        {"drive path", "C:\\a\\b\\file.txt", "C:\\a\\b\\"},
        {"root of a drive", "C:\\file.txt", "C:\\"},
        {"network path", "\\\\server\\share\\folder\\file", "\\\\server\\share\\folder\\"},
        {"posix path", "/home/user/long name.txt", "/home/user/"},
        {"posix root", "/file", "/"},
        {"dotted directory", "C:\\dir.d\\file", "C:\\dir.d\\"},
        {"the deepest folder stays whole", deepest + "f", deepest},
        {"a folder of 256 bytes", "/" + std::string(254, 'd') + "/f", "/" + std::string(254, 'd') + "/"},
        {"a folder named backslash", "/t/\\/f.txt", "/t/\\/"},
        {"a file named with a backslash", "/t/zz\\long name one", "/t/"},
        {"trail byte equal to backslash", "/x/\x83\x5C/\x83\x5C.txt", "/x/\x83\x5C/", CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        CPathParts parts(c.path.c_str());
        parts.SetFName(nullptr);
        parts.SetExt(nullptr);
        const std::string folder = parts.MakePath();
        EXPECT_EQ(folder, c.folder);
    }
}

TEST(PathParts, MakePathIsEmptyBeforeAnOverLongComposition)
{
    // The folder takes 1 + 3996 + 1 = 3998 bytes; with a stem of 200 the path would need 4198,
    // over the 4095 that fit before the NUL.
    CPathParts parts(("/" + std::string(MAX_PATH - 100, 'd') + "/x").c_str());
    parts.SetFName(std::string(200, 'n').c_str());
    EXPECT_STREQ(parts.MakePath(), "");
}
