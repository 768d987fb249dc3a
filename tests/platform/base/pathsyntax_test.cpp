/*
 * Checks how trailing separators are recognised and added, on text that may be a Linux path, a
 * Windows path or double-byte text. A slash anywhere in the text makes its backslashes ordinary
 * name bytes, so the separator to add depends on the whole text and not on its end alone. Both
 * tests walk a table, and each row sets the code page before the calls, because the page decides
 * whether a 0x5C byte is a backslash or the second half of a character.
 */
#include "platform/base/pathsyntax.h"

#include "platform/base/codepage.h"
#include "platform/shell/shlwapi.h"

#include <gtest/gtest.h>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

TEST(PathSyntax, ASlashMakesBackslashPartOfAName)
{
    struct Case {
        const char* name;
        std::string path;
        bool endsInSeparator;
        std::string ended;
        CodePage page = CodePage::SingleByte;
    };
    // In Shift-JIS, 0x81 followed by 0x5C reads as one character, so a backslash added after a
    // lone 0x81 would be swallowed. That is why the last row expects its separators as slashes:
    // "a\x" plus 0x81 becomes "a/x", 0x81, "/".
    const Case cases[] = {
        {"a Linux folder", "/home/ann", false, "/home/ann/"},
        {"a Linux folder ending in a slash", "/home/ann/", true, "/home/ann/"},
        {"a folder named backslash", "/t/\\", false, "/t/\\/"},
        {"a Windows text", "sub\\dir", false, "sub\\dir\\"},
        {"a Windows text ending in a backslash", "sub\\", true, "sub\\"},
        {"a plain name", "sub", false, "sub/"},
        {"empty", "", false, ""},
        {"a kanji whose trail byte is backslash", "sub\\\x95\x5C", false, "sub\\\x95\x5C\\", CodePage::ShiftJis},
        {"a kanji alone", "\x95\x5C", false, "\x95\x5C/", CodePage::ShiftJis},
        {"the same bytes read one by one", "\x95\x5C", true, "\x95\x5C", CodePage::SingleByte},
        {"a lone lead byte before a slash", "/t/x\x81/", true, "/t/x\x81/", CodePage::ShiftJis},
        {"a Windows text ending in a lone lead byte takes slashes", "a\\x\x81", false, "a/x\x81/", CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        EXPECT_EQ(tarnwick::EndsInSeparator(c.path), c.endsInSeparator);
        EXPECT_EQ(tarnwick::WithTrailingSeparator(c.path), c.ended);
    }
}

TEST(PathSyntax, PathAddBackslashEndsAPathInItsOwnSeparator)
{
    struct Case {
        const char* path;
        const char* expected;
        CodePage page = CodePage::SingleByte;
    };
    const Case cases[] = {
        {"/t/sub", "/t/sub/"},
        {"/t/sub/", "/t/sub/"},
        {"/t/\\", "/t/\\/"},
        {"sub\\dir", "sub\\dir\\"},
        {"sub\\dir\\", "sub\\dir\\"},
        {"", ""},
        {"/t/\x95\x5C", "/t/\x95\x5C/", CodePage::ShiftJis},
        {"/t/x\x81", "/t/x\x81/", CodePage::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedCodePage page(c.page);
        std::string buffer(MAX_PATH, '\0');
        // As many bytes go in as come out, so the buffer keeps its MAX_PATH size and the zeros
        // behind the path terminate it.
        buffer.replace(0, std::string(c.path).size(), c.path);
        ASSERT_NE(PathAddBackslashA(buffer.data()), nullptr);
        EXPECT_STREQ(buffer.c_str(), c.expected);
    }

    std::string full(MAX_PATH, '\0');
    // MAX_PATH - 1 letters leave one byte, which the terminator needs.
    full.replace(0, MAX_PATH - 1, std::string(MAX_PATH - 1, 'x'));
    EXPECT_EQ(PathAddBackslashA(full.data()), nullptr) << "no room for the separator";
    EXPECT_EQ(std::string(full.c_str()).size(), std::size_t(MAX_PATH - 1));
}
