#include "platform/crt/splitpath.h"

#include "platform/base/codepage.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

namespace {

struct SplitCase {
    const char* name;
    std::string path;
    std::string drive, dir, fname, ext;
    CodePage page = CodePage::SingleByte;
};

std::string Repeat(char ch, std::size_t count)
{
    return std::string(count, ch);
}

} // namespace

TEST(SplitPath, SplitsIntoDriveDirectoryNameAndExtension)
{
    const std::string longDir = "\\" + Repeat('d', 300) + "\\";
    const std::string longName = Repeat('n', 300);
    const SplitCase cases[] = {
        {"drive path", "C:\\a\\b\\file.txt", "C:", "\\a\\b\\", "file", ".txt"},
        {"network path", "\\\\server\\share\\folder\\file", "", "\\\\server\\share\\folder\\", "file", ""},
        {"two dots", "a.b.c", "", "", "a.b", ".c"},
        {"leading dot", ".profile", "", "", "", ".profile"},
        {"dot in directory", "C:\\dir.d\\file", "C:", "\\dir.d\\", "file", ""},
        {"drive-relative", "C:file.txt", "C:", "", "file", ".txt"},
        {"forward slashes", "/home/user/notes.md", "", "/home/user/", "notes", ".md"},
        {"mixed separators", "x/y\\z", "", "x/y\\", "z", ""},
        {"folder only", "C:\\a\\", "C:", "\\a\\", "", ""},
        {"empty", "", "", "", "", ""},
        {"single character", "C", "", "", "C", ""},
        {"over-long directory cut to 255", "C:" + longDir + "f", "C:", longDir.substr(0, 255), "f", ""},
        {"over-long name cut to 255", longName + ".e", "", "", longName.substr(0, 255), ".e"},
        {"over-long extension cut to 255", "n." + longName, "", "", "n", "." + longName.substr(0, 254)},
        {"trail byte equal to backslash", "C:\\\x83\x5C.txt", "C:", "\\", "\x83\x5C", ".txt", CodePage::ShiftJis},
        {"trail byte read as a byte", "C:\\\x83\x5C.txt", "C:", "\\\x83\\", "", ".txt", CodePage::SingleByte},
        {"double-byte cut keeps whole characters", "\\" + Repeat('d', 253) + "\x83\x5C" + "\\f", "",
         "\\" + Repeat('d', 253), "f", "", CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        std::memset(dir, 'X', sizeof dir);
        _splitpath(c.path.c_str(), drive, dir, fname, ext);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(fname, c.fname);
        EXPECT_EQ(ext, c.ext);
    }
}

TEST(SplitPath, AcceptsNullOutputs)
{
    char ext[_MAX_EXT];
    _splitpath("C:\\a\\b.c", nullptr, nullptr, nullptr, ext);
    EXPECT_STREQ(ext, ".c");
}

TEST(MakePath, ComposesTheParts)
{
    struct Case {
        const char* name;
        const char *drive, *dir, *fname, *ext;
        const char* expected;
        CodePage page = CodePage::SingleByte;
    };
    const Case cases[] = {
        {"all parts", "C:", "\\a\\b\\", "file", ".txt", "C:\\a\\b\\file.txt"},
        {"drive letter alone", "C", "\\a", "f", "txt", "C:\\a\\f.txt"},
        {"directory gains a backslash", "", "\\a\\b", "", "", "\\a\\b\\"},
        {"slash ends a directory", "", "/home/u/", "f", "", "/home/u/f"},
        {"folder from a network path", "", "\\\\server\\share\\", nullptr, nullptr, "\\\\server\\share\\"},
        {"extension without its dot", "", "", "a", "b", "a.b"},
        {"nothing", nullptr, nullptr, nullptr, nullptr, ""},
        {"trail byte is not a separator", "", "\\\x83\x5C", "f", "", "\\\x83\x5C\\f", CodePage::ShiftJis},
        {"a real separator after a double-byte character", "", "\\\x83\x5C\\", "f", "", "\\\x83\x5C\\f",
         CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        char path[_MAX_PATH];
        _makepath(path, c.drive, c.dir, c.fname, c.ext);
        EXPECT_STREQ(path, c.expected);
    }
}

TEST(MakePath, NeverWritesPastThePathBuffer)
{
    const std::string dir = "\\" + Repeat('d', 250) + "\\";
    const std::string fname = Repeat('n', 200);
    char path[_MAX_PATH + 16];
    std::memset(path, '#', sizeof path);
    _makepath(path, "C:", dir.c_str(), fname.c_str(), ".txt");
    // A cut path could name another file, so an over-long composition gives the empty text.
    EXPECT_STREQ(path, "");
    EXPECT_EQ(path[_MAX_PATH], '#');

    char small[8];
    EXPECT_EQ(_makepath_s(small, sizeof small, "", "", "abcdefg", ""), 0);
    EXPECT_STREQ(small, "abcdefg");
    EXPECT_EQ(_makepath_s(small, sizeof small, "", "", "abcdefgh", ""), ERANGE);
    EXPECT_STREQ(small, "");
}
