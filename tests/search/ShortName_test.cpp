#include "search/ShortName.h"

#include "platform/base/codepage.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;

TEST(ShortName, ExtensionsSingleAndDouble)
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
        {"movie.mp4.part", ".part"},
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
        // No byte of stem would fit beside the extension: the whole name is cut.
        {"abcdefghij.document", 8, {}, "abcdefgh"},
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
        // With every name beside the extension taken, the extension goes.
        {"abcdef.txt", 5, {"a.txt"}, "abcde"},
        {"abcdef.txt", 0, {}, ""},
    };
    for (const auto& c : cases) {
        ScopedCodePage page(c.page);
        const CString suggested =
            SuggestShortName(c.name, c.limit, [&](const CString& name) { return c.taken.count(std::string(name)) != 0; });
        EXPECT_STREQ(suggested, c.expected) << c.name << " within " << c.limit;
        EXPECT_LE(UINT(suggested.GetLength()), c.limit) << c.name;
    }
}
