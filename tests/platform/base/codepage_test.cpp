#include "platform/base/codepage.h"

#include "tests/support/ScopedEnvironment.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

using tarnwick::CharLength;
using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

TEST(CodePage, CharsetNamesMapToCodePages)
{
    struct Case {
        const char* charset;
        CodePage expected;
    };
    const Case cases[] = {
        {"UTF-8", CodePage::Utf8},          {"utf8", CodePage::Utf8},
        {"SHIFT_JIS", CodePage::ShiftJis},  {"SJIS", CodePage::ShiftJis},
        {"CP932", CodePage::ShiftJis},      {"GBK", CodePage::Gbk},
        {"BIG5", CodePage::Gbk},            {"ISO-8859-1", CodePage::SingleByte},
        {"KOI8-R", CodePage::SingleByte},
        // A locale of ASCII alone (LANG=C) still has UTF-8 file names.
        {"ANSI_X3.4-1968", CodePage::Utf8}, {"ASCII", CodePage::Utf8},
        {"US-ASCII", CodePage::Utf8},       {"646", CodePage::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnwick::CodePageForCharset(c.charset), c.expected) << c.charset;
}

TEST(CodePage, CharacterLengthsNeverPassTheTerminator)
{
    struct Case {
        CodePage page;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {CodePage::SingleByte, "\x83\x5C", 1},
        {CodePage::ShiftJis, "\x83\x5C", 2},   // katakana so: its trail byte is '\'
        {CodePage::ShiftJis, "\x83", 1},       // a lead byte before the terminator stands alone
        {CodePage::ShiftJis, "\x83\x0A", 1},   // a control character is never a trail byte
        {CodePage::ShiftJis, "A\x83\x5C", 1},
        {CodePage::Utf8, "\xE3\x81\x82x", 3},  // hiragana a
        {CodePage::Utf8, "\xE3\x81", 1},       // cut short
        {CodePage::Utf8, "\x80", 1},           // a stray continuation byte
        {CodePage::Gbk, "\xB1\x5C", 2},
        {CodePage::Gbk, "", 0},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        EXPECT_EQ(CharLength(c.text), c.expected) << c.text;
    }
}

TEST(CodePage, ATextEndsInsideACharacterOnlyWhenItsEndCutsOneShort)
{
    struct Case {
        CodePage page;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {CodePage::Utf8, "caf\xC3\xA9", false},
        {CodePage::Utf8, "caf\xC3", true},
        {CodePage::Utf8, "\xF0\x9F\x98", true},    // three bytes of four
        {CodePage::Utf8, "\xE6\x97\xA5\xE6", true},
        {CodePage::Utf8, "\xC3x", false},            // broken, but not at the end
        {CodePage::Utf8, "ab\x80", false},           // a stray trail byte begins nothing
        {CodePage::Utf8, "", false},
        {CodePage::ShiftJis, "a\x83\x5C", false},
        {CodePage::ShiftJis, "a\x83", true},
        {CodePage::ShiftJis, "a\xA0", false},        // half-width katakana has one byte
        {CodePage::Gbk, "\xB1\x5C\xB1", true},
        {CodePage::SingleByte, "caf\xC3", false},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        EXPECT_EQ(tarnwick::EndsInsideCharacter(c.text), c.expected) << c.text;
    }
}

TEST(CodePage, LeadBytesAreReportedOnlyForDoubleByteCodePages)
{
    {
        ScopedCodePage page(CodePage::ShiftJis);
        EXPECT_TRUE(IsDBCSLeadByte(0x83));
        EXPECT_FALSE(IsDBCSLeadByte(0x5C));
        EXPECT_FALSE(IsDBCSLeadByte(0xA0)); // half-width katakana is single-byte
    }
    ScopedCodePage page(CodePage::Utf8);
    EXPECT_FALSE(IsDBCSLeadByte(0xE3));
}

TEST(CodePage, CharNextStepsOverWholeCharacters)
{
    ScopedCodePage page(CodePage::ShiftJis);
    const char* text = "\x83\x5C" "a";
    EXPECT_EQ(CharNextA(text), text + 2);
    EXPECT_EQ(CharNextA(text + 3), text + 3);
}

// The locale a program starts in decides how it reads names: under LANG=C, or no locale at all,
// names are still UTF-8, so a character is never taken apart into bytes.
TEST(CodePage, TheEnvironmentsLocaleChoosesTheCodePage)
{
    using tarnwick::test::ScopedEnvironment;
    struct Case {
        const char* lcAll;
        const char* lang;
        CodePage expected;
    };
    const Case cases[] = {
        {"C", nullptr, CodePage::Utf8},
        {nullptr, "C", CodePage::Utf8},
        {"POSIX", "C.UTF-8", CodePage::Utf8},
        {nullptr, nullptr, CodePage::Utf8},
        {"C.UTF-8", nullptr, CodePage::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
        const ScopedEnvironment lcAll("LC_ALL", c.lcAll);
        const ScopedEnvironment lcCtype("LC_CTYPE", nullptr);
        const ScopedEnvironment lang("LANG", c.lang);
        ScopedCodePage page(CodePage::SingleByte);
        tarnwick::InitCodePageFromEnvironment();
        EXPECT_EQ(tarnwick::ActiveCodePage(), c.expected);
        EXPECT_EQ(CharLength("\xE6\x97\xA5"), 3);
    }
    std::setlocale(LC_CTYPE, "C");
}
