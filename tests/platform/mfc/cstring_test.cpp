/*
 * Checks CString through its public calls: building and joining text, formatting, lending its
 * buffer, and searching for a character of a set. Results are compared with literals, so letter
 * case and length must match exactly. The search tests also depend on the current code page, which
 * a ScopedCodePage sets for as long as it lives.
 */
#include "platform/mfc/cstring.h"

#include "platform/base/codepage.h"

#include <cstring>
#include <limits>
#include <string>
#include <gtest/gtest.h>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

TEST(CString, BuildsAndComparesExactly)
{
    CString folder("C:\\Data");
    CString title = CString("Tarnwick") + " - " + folder;
    EXPECT_EQ(title, "Tarnwick - C:\\Data");
    // 8 letters, 3 for the separator and 7 for the folder, whose escaped backslash is one
    // character.
    EXPECT_EQ(title.GetLength(), 18);

    title += '\\';
    title += CString("x");
    EXPECT_STREQ(static_cast<LPCSTR>(title), "Tarnwick - C:\\Data\\x");

    // Exact: letter case and a trailing backslash both count.
    EXPECT_FALSE(CString("C:\\data") == CString("C:\\Data"));
    EXPECT_FALSE(CString("C:\\Data\\") == "C:\\Data");
    EXPECT_TRUE(CString() == "");
    EXPECT_TRUE(CString(nullptr).IsEmpty());

    CString copy = folder;
    copy = static_cast<LPCSTR>(copy); // assigning its own text keeps it
    EXPECT_EQ(copy, folder);
}

TEST(CString, FormatsNumbers)
{
    CString text;
    text.Format("%d", 11);
    EXPECT_EQ(text, "11");
    text.Format("%u", 4294967295u);
    EXPECT_EQ(text, "4294967295");
    text.Format("%d", -3);
    EXPECT_EQ(text, "-3");
    text.Format("%d", std::numeric_limits<int>::min());
    EXPECT_EQ(text, "-2147483648");
    // Longer than a short result's buffer, and made from the string's own text.
    const std::string folder(300, 'f');
    text = folder.c_str();
    text.Format("%s/%s", static_cast<LPCSTR>(text), "name");
    EXPECT_EQ(std::string(static_cast<LPCSTR>(text)), folder + "/name");
}

TEST(CString, LendsABufferAndTakesTheTextUpToItsZero)
{
    CString text("kept");
    char* buffer = text.GetBuffer(260);
    EXPECT_STREQ(buffer, "kept"); // the loan starts from the current text
    std::strcpy(buffer, "/home/user");
    // With -1 the length is measured up to the zero that strcpy wrote: ten characters here, though
    // 260 were lent.
    text.ReleaseBuffer(-1);
    EXPECT_EQ(text, "/home/user");
    EXPECT_EQ(text.GetLength(), 10);

    CString untouched;
    untouched.GetBuffer(260);
    untouched.ReleaseBuffer(-1);
    EXPECT_TRUE(untouched.IsEmpty());

    CString cut("abcdef");
    // Asking for less than the text holds is allowed; the explicit length of 2 then decides what
    // remains.
    cut.GetBuffer(3);
    cut.ReleaseBuffer(2);
    EXPECT_EQ(cut, "ab");
}

TEST(CString, FindOneOfReadsWholeCharacters)
{
    const char* refused = "<>:\"/\\|";
    struct Case {
        CodePage page;
        const char* text;
        int expected;
    };
    // Positions count bytes, not characters: under ShiftJis the slash after one two-byte character
    // is at 2, and under Utf8 the colon after a three-byte one is at 3.
    const Case cases[] = {
        {CodePage::SingleByte, "name.txt", -1},
        {CodePage::SingleByte, "a:b", 1},
        {CodePage::SingleByte, "ab|", 2},
        {CodePage::SingleByte, "", -1},
        // Katakana so (0x83 0x5C) ends in a byte equal to '\'.
        {CodePage::SingleByte, "\x83\x5C.txt", 1},
        {CodePage::ShiftJis, "\x83\x5C.txt", -1},
        {CodePage::ShiftJis, "\x83\x5C/x", 2},
        {CodePage::Utf8, "\xE3\x81\x82:", 3},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        EXPECT_EQ(CString(c.text).FindOneOf(refused), c.expected) << c.text;
    }
}

TEST(CString, FindOneOfMatchesDoubleByteCharactersOfTheSet)
{
    ScopedCodePage page(CodePage::ShiftJis);
    // The set is split into characters too, so its pair matches as a unit, at its first byte.
    EXPECT_EQ(CString("ab\x83\x5C").FindOneOf("\x83\x5C"), 2);
    // The set's double-byte character does not match its bytes standing alone.
    EXPECT_EQ(CString("a\\").FindOneOf("\x83\x5C"), -1);
}
