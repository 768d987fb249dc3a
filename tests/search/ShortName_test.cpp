#include "search/ShortName.h"

#include "platform/base/codepage.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

// The extension is every part that tells what the file is: shortening "X.d.ts" to "X.ts" would
// turn a type declaration into a module.
TEST(ShortName, ExtensionsHoldEveryPartOfTheType)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"report.txt", ".txt"},
        {"backup.tar.gz", ".tar.gz"},
        {"Photos 2019.TAR.XZ", ".TAR.XZ"},
        {"table.csv.zst", ".csv.zst"},
        {"notes.v2.txt", ".txt"},
        {"archive.gz", ".gz"},
        {".gz", ""},
        {".bashrc", ""},
        {"Report.final version", ""},
        {"movie.mp4.part", ".mp4.part"},
        {"IconTwoTone.d.mts", ".d.mts"},
        {"X.d.ts", ".d.ts"},
        {"index.d.cts", ".d.cts"},
        {"widget.test.ts.template", ".test.ts.template"},
        {"button.test.js", ".test.js"},
        {"jquery-3.7.1.min.js", ".min.js"},
        {"tidy.user.js", ".user.js"},
        {"Button.module.css", ".module.css"},
        {"backup.tar.bz2", ".tar.bz2"},
        {"home.sqlite.gz", ".sqlite.gz"},
        {"report.2023.final.txt", ".txt"},
        {"v1.2.3.zip", ".zip"},
        {"John.Doe.pdf", ".pdf"},
        {"Show.S01.mkv", ".mkv"},
        {"notes.r10.md", ".md"},
        {"a.b-c.txt", ".txt"},
        {".d.ts", ".ts"},
        {"no extension", ""},
        {"ends in a dot.", ""},
        {"long.extension1", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetNameExtension(c.name), c.extension) << c.name;
}

TEST(ShortName, FitsTheLimitByWholeCharactersAndNeverATakenName)
{
    struct Case {
        const char* name;
        UINT limit;
        std::set<std::string> taken;
        const char* expected;
        CodePage page = CodePage::Utf8;
    };
    const Case cases[] = {
        {"a very long report name.txt", 12, {}, "a very l.txt"},
        {"a very long report name.txt", 100, {}, "a very long report name.txt"},
        {"abcdefg hij.txt", 12, {}, "abcdefg.txt"},
        {"backup of my home folder.tar.gz", 16, {}, "backup of.tar.gz"},
        {"Report.final version", 10, {}, "Report.fin"},
        {".bashrc_with_a_long_name", 10, {}, ".bashrc_wi"},
        {"ArrowDownOutlinedTwoTone.d.mts", 12, {}, "ArrowD.d.mts"},
        {"ArrowDownOutlinedTwoTone.d.mts", 12, {"ArrowD.d.mts"}, "Ar (2).d.mts"},
        {"some-component.test.ts.template", 20, {}, "som.test.ts.template"},
        // Three-byte characters: the cut falls before the character that would not fit.
        {"日本語のファイル名.txt", 11, {}, "日本.txt"},
        {"日本語のファイル名.txt", 13, {}, "日本語.txt"},
        // Shift-JIS characters whose trail byte is '\' stay whole.
        {"\x83\x5C\x83\x5C\x83\x5C.txt", 8, {}, "\x83\x5C\x83\x5C.txt", CodePage::ShiftJis},
        {"\x83\x5C\x83\x5C\x83\x5C.txt", 7, {}, "\x83\x5C.txt", CodePage::ShiftJis},
        {"a very long report name.txt", 12, {"a very l.txt"}, "a ve (2).txt"},
        {"a very long report name.txt", 12, {"a very l.txt", "a ve (2).txt"}, "a ve (3).txt"},
        {"日本語のファイル名.txt", 13, {"日本語.txt"}, "日 (2).txt"},
        // A device name Windows reserves counts as taken.
        {"con.backup of last year.txt", 9, {}, "c (2).txt"},
        // The extension stays even when every name beside it is taken.
        {"abcdef.txt", 5, {"a.txt"}, ""},
        {"abcdefghij", 5, {"abcde", "a (2)", "a (3)", "a (4)", "a (5)", "a (6)", "a (7)", "a (8)", "a (9)"}, ""},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        const CString suggested =
            SuggestShortName(c.name, c.limit, [&](const CString& name) { return c.taken.count(std::string(name)) != 0; });
        EXPECT_STREQ(suggested, c.expected) << c.name << " within " << c.limit;
        EXPECT_LE(UINT(suggested.GetLength()), c.limit) << c.name;
    }
}

// A cut falls between characters as a reader sees them: an emoji sequence, a flag, a letter and
// its combining accent or a syllable of Hangul jamo is kept whole or dropped whole, never left
// with a dangling joiner, half a flag or a bare letter.
TEST(ShortName, CutsBetweenCharactersAsAReaderSeesThem)
{
    struct Case {
        const char* what;
        const char* name;
        UINT limit;
        const char* expected;
    };
    const Case cases[] = {
        {"a family joined by zero-width joiners", "ab\U0001F468\u200D\U0001F469\u200D\U0001F467cd.txt", 13, "ab.txt"},
        {"a whole family fits", "ab\U0001F468\u200D\U0001F469\u200D\U0001F467cd.txt", 24, "ab\U0001F468\u200D\U0001F469\u200D\U0001F467.txt"},
        {"a flag of two regional indicators", "xy\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7.txt", 18, "xy\U0001F1EF\U0001F1F5.txt"},
        {"a thumb with its skin tone", "ok\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD.txt", 13, "ok.txt"},
        {"a keycap", "#\uFE0F\u20E3#\uFE0F\u20E3 long.txt", 17, "#\uFE0F\u20E3.txt"},
        {"a letter with a combining accent", "Cafe\u0301 au lait.txt", 9, "Caf.txt"},
        {"a letter with two combining marks", "xa\u0323\u0302 long name.txt", 9, "x.txt"},
        {"decomposed Hangul jamo", "\u1112\u1161\u11AB\u1100\u1173\u11AF \u1106\u116E\u11AB.txt", 16, "\u1112\u1161\u11AB.txt"},
        {"precomposed Hangul", "\uD55C\uAE00 \uBB38\uC11C.txt", 11, "\uD55C\uAE00.txt"},
    };
    ScopedCodePage page(CodePage::Utf8);
    for (const auto& c : cases) {
        const CString suggested = SuggestShortName(c.name, c.limit, [](const CString&) { return FALSE; });
        EXPECT_STREQ(suggested, c.expected) << c.what << " within " << c.limit;
        EXPECT_LE(UINT(suggested.GetLength()), c.limit) << c.what;
    }
}

// Cutting the extension would change what the file is, so a limit the extension alone reaches
// gives no name and says why.
TEST(ShortName, AnExtensionThatLeavesNoRoomIsSaidNotCut)
{
    struct Case {
        const char* name;
        UINT limit;
        const char* expected;
        const char* fault;
    };
    const Case cases[] = {
        {"IconTwoTone.d.mts", 6, "", "The extension .d.mts alone leaves no room for a name within the limit"},
        {"IconTwoTone.d.mts", 7, "I.d.mts", ""},
        {"abcdefghij.document", 8, "", "The extension .document alone leaves no room for a name within the limit"},
        {"abcdef.txt", 0, "", "The extension .txt alone leaves no room for a name within the limit"},
        // The stem's first character is three bytes.
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 6, "", "The extension .txt alone leaves no room for a name within the limit"},
        {"no extension at all", 0, "", ""},
    };
    ScopedCodePage page(CodePage::Utf8);
    for (const auto& c : cases) {
        CString fault = "not set";
        const CString suggested = SuggestShortName(c.name, c.limit, [](const CString&) { return FALSE; }, &fault);
        EXPECT_STREQ(suggested, c.expected) << c.name << " within " << c.limit;
        EXPECT_STREQ(fault, c.fault) << c.name << " within " << c.limit;
    }
}

// Copy numbers go on as long as one fits: a folder of tens of thousands of like names still
// has a free name for the next.
TEST(ShortName, CopyNumbersGoOnPastFourDigits)
{
    const CString suggested = SuggestShortName("Screenshot from 2024-01-01 10-00-00.png", 20, [](const CString& name) {
        // Every copy number below 12345 is taken.
        const std::string text(name);
        const std::size_t open = text.find(" (");
        return open == std::string::npos || std::stoull(text.substr(open + 2)) < 12345 ? TRUE : FALSE;
    });
    EXPECT_STREQ(suggested, "Screensh (12345).png");
}
