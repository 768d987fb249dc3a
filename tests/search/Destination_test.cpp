/*
 * Pins down the naming rules of each destination on plain strings, without touching a file system.
 * CheckName is tested for lengths, refused characters and reserved names, with its findings turned
 * into text by Problems. Twins are tested through the key of each name, as two names clash when
 * their keys are equal. A sweep over Unicode then guards the signature that lets a walk skip most
 * folding, and the last test covers path lengths and the wording of a problem.
 */
#include "search/Destination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An unknown key is reported by name, which points to a typing error in a table.
const DESTPROFILE& Profile(const char* key)
{
    const DESTPROFILE* profile = FindDestinationProfile(key);
    EXPECT_NE(profile, nullptr) << key;
    return *profile;
}

// The problems of a name as "kind figure/limit detail", one a line.
std::string Problems(const char* key, const std::string& name, UINT nLimit = 0)
{
    const DESTPROFILE& profile = Profile(key);
    std::vector<NAMEPROBLEM> problems;
    // Adds each problem it finds to the vector, so one name may give several lines, in the order
    // they are found.
    CheckName(profile, nLimit != 0 ? nLimit : profile.nNameLimit, name, problems);
    std::string text;
    for (const NAMEPROBLEM& problem : problems) {
        text += GetProblemKey(problem.nKind);
        // Only problems of length carry a limit. A reserved name, for example, has 0 here and gets
        // no figure.
        if (problem.nLimit != 0)
            text += " " + std::to_string(problem.nFigure) + "/" + std::to_string(problem.nLimit);
        if (!problem.strDetail.IsEmpty())
            text += " " + std::string(LPCSTR(problem.strDetail));
        text += "\n";
    }
    return text;
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(Destination, NamesAreCountedInEachDestinationsOwnUnits)
{
    const std::string e = "\xC3\xA9";                // é, 2 bytes, 1 UTF-16 unit
    const std::string kanji = "\xE6\xBC\xA2";        // 3 bytes, 1 unit
    const std::string emoji = "\xF0\x9F\x98\x80";    // 4 bytes, 2 UTF-16 units, 1 character
    // Shows that characters are counted as code points and not as letters seen: this one letter
    // counts 2.
    const std::string combining = "e\xCC\x81";       // e + U+0301: 3 bytes, 2 units, 2 characters
    struct Case {
        const char* profile;
        std::string name;
        const char* expected;
    };
    // Mostly pairs at the limit and just over it. 127 emoji and one letter make 255 UTF-16 units
    // and fit, 128 emoji make 256 and do not, yet OneDrive takes 255 emoji because it counts
    // characters. In bytes, 72 letters of 2 make 144 against 143, and 85 kanji of 3 make exactly
    // 255.
    const Case cases[] = {
        {"windows", Repeat("a", 255), ""},
        {"windows", Repeat("a", 256), "name-too-long 256/255\n"},
        {"windows", Repeat(e, 255), ""},
        {"windows", Repeat(kanji, 255), ""},
        {"windows", Repeat(kanji, 256), "name-too-long 256/255\n"},
        {"windows", Repeat(emoji, 127) + "a", ""},
        {"windows", Repeat(emoji, 128), "name-too-long 256/255\n"},
        {"windows", Repeat(combining, 128), "name-too-long 256/255\n"},
        {"fat", Repeat(emoji, 128), "name-too-long 256/255\n"},
        {"onedrive", Repeat(emoji, 255), ""},
        {"onedrive", Repeat(emoji, 256), "name-too-long 256/255\n"},
        {"onedrive", Repeat(combining, 128), "name-too-long 256/255\n"},
        {"encrypted", Repeat("a", 143), ""},
        {"encrypted", Repeat("a", 144), "name-too-long 144/143\n"},
        {"encrypted", Repeat(e, 72), "name-too-long 144/143\n"},
        {"mac", Repeat(kanji, 85), ""},
        {"mac", Repeat(kanji, 85) + "a", "name-too-long 256/255\n"},
        {"bytes", Repeat(e, 6), "name-too-long 12/10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + ": " + std::to_string(c.name.size()) + " bytes");
        // The bytes profile is given a limit of 10 here; the others use their own.
        EXPECT_EQ(Problems(c.profile, c.name, std::string(c.profile) == "bytes" ? 10 : 0), c.expected);
    }
}

TEST(Destination, RefusedCharactersReservedNamesDotsAndSpaces)
{
    struct Case {
        const char* profile;
        std::string name;
        const char* expected;
    };
    // A refused character is listed once however often it occurs, in the order of the name, and a
    // control character by its code. Only the part before the first dot decides whether a name is
    // reserved, so Com1.tar.gz is and CONSOLE.txt is not. Among the broken names, ED A0 80 encodes
    // a surrogate and C0 AF is an overlong slash; both have the shape of UTF-8 but are not valid.
    const Case cases[] = {
        {"windows", "Algorithm::Diff.3pm.gz", "refused-character \":\"\n"},
        {"windows", "a<b>c|d?e*f\"g\\h", "refused-character \"<\", \">\", \"|\", \"?\", \"*\", \"\"\", \"\\\"\n"},
        {"windows", "tab\there", "refused-character U+0009\n"},
        {"windows", "CON", "reserved-name\n"},
        {"windows", "nul.txt", "reserved-name\n"},
        {"windows", "Com1.tar.gz", "reserved-name\n"},
        {"windows", "LPT\xC2\xB9", "reserved-name\n"},
        {"windows", "COM0", ""},
        {"windows", "CONSOLE.txt", ""},
        {"windows", "report.", "dot-or-space ends in a dot\n"},
        {"windows", "report ", "dot-or-space ends in a space\n"},
        {"windows", " report", ""},
        {"onedrive", " report", "dot-or-space starts with a space\n"},
        {"onedrive", "COM0.txt", "reserved-name\n"},
        {"onedrive", "desktop.ini", "reserved-name\n"},
        {"onedrive", ".lock", "reserved-name\n"},
        {"onedrive", "my_vti_folder", "reserved-name\n"},
        {"onedrive", "~$budget.xlsx", "reserved-name\n"},
        {"onedrive", "tab\there", ""},
        {"fat", "a:b", "refused-character \":\"\n"},
        {"fat", "notes.", "dot-or-space ends in a dot, which is dropped\n"},
        {"fat", "notes ", "dot-or-space ends in a space\n"},
        {"fat", "CON", ""},
        {"mac", "a:b", ""},
        {"encrypted", "a:b?", ""},
        // A name that is not UTF-8 is reported alone where the destination stores Unicode.
        {"windows", "caf\xE9:.", "not-utf8\n"},
        {"mac", "\xC3", "not-utf8\n"},
        {"mac", "\xED\xA0\x80", "not-utf8\n"},
        {"mac", "\xC0\xAF", "not-utf8\n"},
        {"encrypted", "caf\xE9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + ": " + c.name);
        EXPECT_EQ(Problems(c.profile, c.name), c.expected);
    }
}

TEST(Destination, TwinsAreNamesADestinationTakesForOne)
{
    // The same visible name twice: é as one code point, and as e with a combining accent.
    const std::string composed = "caf\xC3\xA9.txt";
    const std::string decomposed = "cafe\xCC\x81.txt";
    struct Case {
        const char* profile;
        std::string first;
        std::string second;
        bool twins;
    };
    const Case cases[] = {
        {"windows", "FAQ.html", "faq.html", true},
        {"windows", "Stra\xC3\x9F" "e", "STRASSE", true}, // full case folding
        {"windows", composed, decomposed, false},          // NFC and NFD are two names there
        {"onedrive", "Report.txt", "report.TXT", true},
        {"fat", "notes.", "notes", true},
        {"fat", "a.b", "a.B", true},
        {"mac", composed, decomposed, true},
        {"mac", "Caf\xC3\xA9.txt", decomposed, true},
        {"mac", "a", "b", false},
        {"encrypted", "A", "a", false},
        {"bytes", "A", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + ": " + c.first + " / " + c.second);
        const DESTPROFILE& profile = Profile(c.profile);
        const std::string first = GetTwinKey(profile, c.first);
        const std::string second = GetTwinKey(profile, c.second);
        // An empty key stands for no twin at all, so two empty keys must not count as equal.
        EXPECT_EQ(!first.empty() && first == second, c.twins);
    }
    EXPECT_TRUE(DifferOnlyInNormalization(composed, decomposed));
    // The capital C is a second difference, so normalization alone does not account for the pair.
    EXPECT_FALSE(DifferOnlyInNormalization("Caf\xC3\xA9.txt", decomposed));
}

// The walk folds a name beyond ASCII only where another name shares its signature, so no
// character may fold into or out of a byte the signature counts.
TEST(Destination, CaseFoldingKeepsEveryCaseTwinSignature)
{
    // The profiles here that ignore case without also normalizing.
    for (const char* key : {"windows", "onedrive", "fat"}) {
        SCOPED_TRACE(key);
        const DESTPROFILE& profile = Profile(key);
        // Counts every change, while only the first five are printed, so a broken signature does
        // not flood the log.
        int nChanged = 0;
        for (char32_t code = 1; code <= 0x10FFFF; ++code) {
            // Surrogates are not characters and have no valid UTF-8 form.
            if (code >= 0xD800 && code <= 0xDFFF)
                continue;
            // Long enough to be read eight bytes at a time, with letters on either side.
            std::string name = "Report 2.";
            // Writes the code point as UTF-8 of one to four bytes. U+00E9, for example, takes the
            // second branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
            if (code < 0x80) {
                name += char(code);
            } else if (code < 0x800) {
                name += char(0xC0 | (code >> 6));
                name += char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                name += char(0xE0 | (code >> 12));
                name += char(0x80 | ((code >> 6) & 0x3F));
                name += char(0x80 | (code & 0x3F));
            } else {
                name += char(0xF0 | (code >> 18));
                name += char(0x80 | ((code >> 12) & 0x3F));
                name += char(0x80 | ((code >> 6) & 0x3F));
                name += char(0x80 | (code & 0x3F));
            }
            name += "-Final(3)";
            // The key is the folded name. Its signature has to equal that of the name as written,
            // or two twins could be told apart by signature and never be compared.
            const std::string twinKey = GetTwinKey(profile, name);
            if (GetCaseTwinSignature(profile, twinKey) != GetCaseTwinSignature(profile, name) && nChanged++ < 5)
                ADD_FAILURE() << "U+" << std::hex << unsigned(code) << " folds to another signature";
        }
        EXPECT_EQ(nChanged, 0);
    }
}

TEST(Destination, PathsAreJudgedAgainstTheLimitForAFileOrAFolder)
{
    struct Case {
        const char* profile;
        UINT nLength;
        BOOL bFolder;
        bool problem;
    };
    // Windows allows a folder less than a file, 247 against 259, while OneDrive has 400 for both.
    // The profiles tried with 5000 set no limit that this reaches.
    const Case cases[] = {
        {"windows", 259, FALSE, false}, {"windows", 260, FALSE, true}, {"windows", 247, TRUE, false},
        {"windows", 248, TRUE, true},   {"onedrive", 400, FALSE, false}, {"onedrive", 401, TRUE, true},
        {"fat", 5000, FALSE, false},    {"mac", 5000, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.nLength));
        NAMEPROBLEM problem{};
        // The result is a BOOL, so it is compared with FALSE to get a bool before the two are
        // matched.
        EXPECT_EQ(CheckPathLength(Profile(c.profile), c.nLength, c.bFolder, problem) != FALSE, c.problem);
    }
    NAMEPROBLEM problem{};
    // Has to succeed before the description is built, because the call fills in the figure and the
    // limit that the text shows.
    ASSERT_TRUE(CheckPathLength(Profile("onedrive"), 431, FALSE, problem));
    EXPECT_EQ(std::string(DescribeProblem(Profile("onedrive"), problem)), "path is 431 characters; OneDrive takes 400");
}

} // namespace
