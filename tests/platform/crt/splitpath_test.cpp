/*
 * Checks both directions of path handling: cutting a path into drive, directory, name and
 * extension, and putting such parts together. The tables mix Windows and Linux paths, since a
 * slash in the text turns backslashes into name bytes, and run some rows under Shift-JIS, where
 * 0x5C can be the second half of a character. Over-long input is treated differently by the two:
 * splitting shortens a part to its buffer, while composing gives up and leaves an empty text.
 */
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
    // Kept last with a default, so that a row names a page only when it needs another one.
    CodePage page = CodePage::SingleByte;
};

std::string Repeat(char ch, std::size_t count)
{
    return std::string(count, ch);
}

} // namespace

TEST(SplitPath, SplitsIntoDriveDirectoryNameAndExtension)
{
    // 5002 bytes in all, more than a directory buffer holds, so rows can take a prefix of the
    // length they need.
    const std::string longDir = "\\" + Repeat('d', 5000) + "\\";
    const std::string longName = Repeat('n', 300);
    // Each part may fill its buffer less one byte for the terminator. In the double-byte cut row,
    // the backslash and the letters take _MAX_DIR - 2 bytes, which leaves a single byte; the
    // two-byte character does not fit and is dropped whole, along with the separator after it. The
    // row of 4095 bytes is the opposite edge: 4094 bytes and the slash just fit, so nothing is
    // lost.
    const SplitCase cases[] = {
        {"drive path", "C:\\a\\b\\file.txt", "C:", "\\a\\b\\", "file", ".txt"},
        {"network path", "\\\\server\\share\\folder\\file", "", "\\\\server\\share\\folder\\", "file", ""},
        {"two dots", "a.b.c", "", "", "a.b", ".c"},
        {"leading dot", ".profile", "", "", "", ".profile"},
        {"dot in directory", "C:\\dir.d\\file", "C:", "\\dir.d\\", "file", ""},
        {"drive-relative", "C:file.txt", "C:", "", "file", ".txt"},
        {"forward slashes", "/home/user/notes.md", "", "/home/user/", "notes", ".md"},
        {"a Linux path's backslash is part of a name", "x/y\\z", "", "x/", "y\\z", ""},
        {"a folder named backslash", "/t/\\/f.e", "", "/t/\\/", "f", ".e"},
        {"a folder name ending in backslash-dot-dot", "/t/x\\../f", "", "/t/x\\../", "f", ""},
        {"a file named backslash", "/t/\\", "", "/t/", "\\", ""},
        {"folder only", "C:\\a\\", "C:", "\\a\\", "", ""},
        {"empty", "", "", "", "", ""},
        {"single character", "C", "", "", "C", ""},
        {"a Linux folder of 4095 bytes is whole", longDir.substr(0, 4094) + "/f", "", longDir.substr(0, 4094) + "/", "f",
         ""},
        {"over-long directory cut to 4095", "C:" + longDir + "f", "C:", longDir.substr(0, 4095), "f", ""},
        {"over-long name cut to 255", longName + ".e", "", "", longName.substr(0, 255), ".e"},
        {"over-long extension cut to 255", "n." + longName, "", "", "n", "." + longName.substr(0, 254)},
        {"trail byte equal to backslash", "C:\\\x83\x5C.txt", "C:", "\\", "\x83\x5C", ".txt", CodePage::ShiftJis},
        {"trail byte read as a byte", "C:\\\x83\x5C.txt", "C:", "\\\x83\\", "", ".txt", CodePage::SingleByte},
        {"double-byte cut keeps whole characters", "\\" + Repeat('d', _MAX_DIR - 3) + "\x83\x5C" + "\\f", "",
         "\\" + Repeat('d', _MAX_DIR - 3), "f", "", CodePage::ShiftJis},
        {"a Linux folder named with a trail byte equal to backslash", "/t/\x95\x5C/f", "", "/t/\x95\x5C/", "f", "",
         CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        // Starts the directory buffer with visible bytes, so that an empty or shortened result has
        // to be terminated by the call itself.
        std::memset(dir, 'X', sizeof dir);
        _splitpath(c.path.c_str(), drive, dir, fname, ext);
        // The expected side is a std::string, so the contents are compared and not the addresses.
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
        // Plain pointers, because some rows pass null for a part, which must count as absent just
        // as an empty text does.
        const char *drive, *dir, *fname, *ext;
        const char* expected;
        CodePage page = CodePage::SingleByte;
    };
    // Missing punctuation is supplied: "C", "\a", "f" and "txt" give "C:\a\f.txt". An empty
    // directory gains no separator, so "a" and "b" give "a.b" and not a path from the root.
    const Case cases[] = {
        {"all parts", "C:", "\\a\\b\\", "file", ".txt", "C:\\a\\b\\file.txt"},
        {"drive letter alone", "C", "\\a", "f", "txt", "C:\\a\\f.txt"},
        {"directory gains a backslash", "", "\\a\\b", "", "", "\\a\\b\\"},
        {"a Linux directory gains a slash", "", "/a/b", "f", "", "/a/b/f"},
        {"a folder named backslash gains a slash", "", "/t/\\", "f", "", "/t/\\/f"},
        {"a directory with no separator gains a slash", "", "sub", "f", "", "sub/f"},
        {"a lone lead byte does not swallow the slash", "", "/t/x\x81", "f", "", "/t/x\x81/f", CodePage::ShiftJis},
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
    // With both backslashes this is _MAX_PATH - 98 bytes. Adding 2 for the drive, 200 for the name
    // and 4 for the extension makes _MAX_PATH + 108, well over the buffer.
    const std::string dir = "\\" + Repeat('d', _MAX_PATH - 100) + "\\";
    const std::string fname = Repeat('n', 200);
    // The 16 extra bytes lie outside what _makepath may use; the first of them is checked for its
    // marker afterwards.
    char path[_MAX_PATH + 16];
    std::memset(path, '#', sizeof path);
    _makepath(path, "C:", dir.c_str(), fname.c_str(), ".txt");
    // A cut path could name another file, so an over-long composition gives the empty text.
    EXPECT_STREQ(path, "");
    EXPECT_EQ(path[_MAX_PATH], '#');

    // Seven letters and the terminator fill it exactly; an eighth letter gives ERANGE and clears
    // the text.
    char small[8];
    EXPECT_EQ(_makepath_s(small, sizeof small, "", "", "abcdefg", ""), 0);
    EXPECT_STREQ(small, "abcdefg");
    EXPECT_EQ(_makepath_s(small, sizeof small, "", "", "abcdefgh", ""), ERANGE);
    EXPECT_STREQ(small, "");
}
