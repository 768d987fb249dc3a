/*
 * Checks that copying text into a fixed buffer never splits a character, whichever code page is in
 * force. The size passed counts the terminator, so a size of 4 has room for three bytes of text.
 * Each table row runs under its own page in a buffer filled beforehand with a marker, which shows
 * both what was copied and where writing stopped.
 */
#include "platform/base/textcopy.h"

#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

using tarnwick::CodePage;
using tarnwick::CopyWholeChars;
using tarnwick::ScopedCodePage;

TEST(CopyWholeChars, CutsOnlyBetweenWholeCharacters)
{
    struct Case {
        const char* name;
        CodePage page;
        std::string text;
        std::size_t size;
        std::string expected;
    };
    // In the GBK row, size 4 leaves three bytes for text: the first two-byte character fits, the
    // second would be halved, so two bytes are copied.
    const Case cases[] = {
        {"room for all", CodePage::SingleByte, "abc", 10, "abc"},
        {"exactly room for all", CodePage::SingleByte, "abc", 4, "abc"},
        {"one byte short", CodePage::SingleByte, "abc", 3, "ab"},
        {"room for the terminator only", CodePage::SingleByte, "abc", 1, ""},
        {"empty text", CodePage::SingleByte, "", 5, ""},
        {"single-byte page cuts anywhere", CodePage::SingleByte, "a\x83\x5C", 3, "a\x83"},
        {"shift-jis keeps so whole", CodePage::ShiftJis, "a\x83\x5C", 4, "a\x83\x5C"},
        {"shift-jis leaves half of so out", CodePage::ShiftJis, "a\x83\x5C", 3, "a"},
        {"gbk leaves half a character out", CodePage::Gbk, "\xB0\xA1\xB0\xA1", 4, "\xB0\xA1"},
        {"utf-8 leaves a partial sequence out", CodePage::Utf8, "\xE3\x81\x82\xE3\x81\x84", 6, "\xE3\x81\x82"},
        {"utf-8 first character too long", CodePage::Utf8, "\xE3\x81\x82", 3, ""},
        {"a broken sequence counts byte by byte", CodePage::Utf8, "\xE3x", 2, "\xE3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCodePage page(c.page);
        // Must stay larger than the biggest size in the table, now 10, since the byte at index
        // size is read below.
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        // The result is the number of bytes copied, without the terminator.
        EXPECT_EQ(CopyWholeChars(c.text, buffer, c.size), c.expected.size());
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(buffer[c.size], 'X') << "nothing written past the buffer";
    }
}

TEST(CopyWholeChars, WritesNothingWithoutABuffer)
{
    char buffer[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(CopyWholeChars("abc", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'X');
    // A null buffer gives 0 even when the size claims room.
    EXPECT_EQ(CopyWholeChars("abc", nullptr, 4), 0u);
}
