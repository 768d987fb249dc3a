/*
 * Checks the new names proposed for entries that a destination would not take. Propose hands
 * ProposeFolderNames all names of a folder along with those to fix, returns the outcome as text,
 * and on the way tests each new name for faults, length and uniqueness. RunCases feeds it tables
 * of cases, grouped into mending, cutting and copy numbers. The expected text is thus only half of
 * a case: a proposal that matches it still fails if the destination would refuse the name or take
 * it for another.
 */
#include "search/DestinationFix.h"

#include "search/RenameRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const DESTPROFILE& Profile(const char* key)
{
    const DESTPROFILE* profile = FindDestinationProfile(key);
    EXPECT_NE(profile, nullptr) << key;
    return *profile;
}

// A count of 0 gives an empty string.
std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct Fix {
    std::string name;
    // A tighter bound for this one name, as a long path sets it, in the unit the profile uses for
    // paths. 0 means that only the name limit applies.
    UINT nMaxUnits = 0;
};

// The folder's names to fix proposed for, each as "new name" (empty when it stays) or "! reason";
// every name the folder then holds is checked to be taken by the destination and unique there.
std::vector<std::string> Propose(const char* key, UINT nLimit, const std::vector<std::string>& others, const std::vector<Fix>& fixes,
                                 const CString& strReplacement = "_")
{
    const DESTPROFILE& profile = Profile(key);
    const UINT nNameLimit = nLimit != 0 ? nLimit : profile.nNameLimit;
    // The dot entries are in the list as a directory listing would give them.
    std::vector<CString> existing{".", ".."};
    for (const std::string& name : others)
        existing.emplace_back(name.c_str());
    std::vector<FIXNAME> names;
    for (const Fix& fix : fixes) {
        // The old names count as existing too: they are in the folder until their own rename has
        // been done.
        existing.emplace_back(fix.name.c_str());
        names.push_back({fix.name.c_str(), FALSE, fix.nMaxUnits, CString(), CString()});
    }
    // Fills in the new name or the reason of each entry in place and keeps the entries in their
    // order, so results can be matched to the fixes by position.
    ProposeFolderNames(profile, nNameLimit, existing, names, strReplacement);
    std::vector<std::string> proposed;
    // Names are compared by the key the destination gives them, so two spellings it takes for one
    // name collide here even when their bytes differ.
    std::set<std::string> keys;
    // Checked first, so that a clash found later comes from a proposal and not from the test's own
    // data.
    for (const std::string& name : others)
        EXPECT_TRUE(keys.insert(GetDestinationNameKey(profile, name)).second) << "the test's own names are twins: " << name;
    for (const FIXNAME& fix : names) {
        if (!fix.strReason.IsEmpty()) {
            proposed.push_back("! " + std::string(LPCSTR(fix.strReason)));
            continue;
        }
        proposed.emplace_back(LPCSTR(fix.strNewName));
        if (fix.strNewName.IsEmpty()) {
            // A name that stays still claims its key, and a later proposal that lands on it fails
            // the insert below.
            keys.insert(GetDestinationNameKey(profile, std::string_view(fix.strOldName)));
            continue;
        }
        SCOPED_TRACE(std::string(LPCSTR(fix.strNewName)));
        // The fault comes back as text, so a failing test prints why the name is refused.
        EXPECT_EQ(std::string(LPCSTR(FindDestinationNameFault(profile, nNameLimit, fix.strNewName))), "");
        EXPECT_TRUE(keys.insert(GetDestinationNameKey(profile, std::string_view(fix.strNewName))).second) << "not unique";
        // Measured in the path's unit and not the name's, since this bound is what the path leaves
        // over.
        if (fix.nMaxUnits != 0) {
            UINT nUnits = 0;
            EXPECT_TRUE(MeasureText(std::string_view(fix.strNewName), profile.nPathUnit, nUnits));
            EXPECT_LE(nUnits, fix.nMaxUnits);
        }
    }
    return proposed;
}

struct Case {
    const char* what;
    const char* profile;
    // 0 takes the profile's limit.
    UINT nLimit;
    std::vector<std::string> others; // names of the folder that are not to fix
    std::vector<Fix> fixes;
    // One entry for each fix, in the same order.
    std::vector<std::string> expected;
};

void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + ": " + c.what);
        EXPECT_EQ(Propose(c.profile, c.nLimit, c.others, c.fixes), c.expected);
    }
}

TEST(DestinationFix, EachProblemOfANameIsMendedAsItsDestinationNeeds)
{
    const std::string superscriptOne = "\xC2\xB9";
    // In a reserved name the underscore goes before the first dot, because the part before it is
    // what makes the name reserved: Nul.tar.gz becomes Nul_.tar.gz. A name that only begins like
    // one, such as console.txt, stays. Bytes that are not UTF-8 are replaced one by one, so two of
    // them give two underscores. A leading space is kept for Windows and removed for OneDrive. In
    // the last case the name is cut to 10 bytes, a_b is.txt.
    RunCases({
        {"refused characters", "windows", 0, {}, {{"a:b?.txt"}, {"tab\there"}, {"pipe|and*star"}}, {"a_b_.txt", "tab_here", "pipe_and_star"}},
        {"reserved names", "windows", 0, {}, {{"con.txt"}, {"Nul.tar.gz"}, {"com1"}, {"LPT" + superscriptOne + ".log"}, {"console.txt"}},
         {"con_.txt", "Nul_.tar.gz", "com1_", "LPT" + superscriptOne + "_.log", ""}},
        {"dots and spaces", "windows", 0, {}, {{"trail. "}, {"dots..."}, {" lead"}}, {"trail", "dots", ""}},
        {"a name of dots and spaces alone", "windows", 0, {}, {{". ."}}, {"_"}},
        {"OneDrive's own rules", "onedrive", 0, {}, {{" lead.txt"}, {"desktop.ini"}, {".lock"}, {"~$report.docx"}, {"a_vti_b"}, {"com0.txt"}, {"end."}},
         {"lead.txt", "desktop_.ini", "_.lock", "~_report.docx", "a_vti-b", "com0_.txt", "end"}},
        {"FAT drops a trailing dot", "fat", 0, {}, {{"a."}, {"x|y"}}, {"a", "x_y"}},
        {"a name that is not UTF-8", "windows", 0, {}, {{"caf\xE9 au lait.txt"}, {"\xFF\xFE"}}, {"caf_ au lait.txt", "__"}},
        {"an encrypted folder takes bytes as they are", "encrypted", 0, {}, {{"caf\xE9.txt"}}, {""}},
        // A rename refuses what Windows refuses, so a name renamed anyway loses it too; a name with
        // nothing to rename keeps it.
        {"the rename's own rules", "mac", 10, {}, {{"a:b is too long.txt"}, {"a:b.txt"}}, {"a_b is.txt", ""}},
    });
}

TEST(DestinationFix, AReplacementGivenStandsForARefusedCharacter)
{
    EXPECT_EQ(Propose("windows", 0, {}, {{"a:b"}}, "-"), std::vector<std::string>{"a-b"});
    // One the destination refuses itself, or more than one character, is not taken.
    EXPECT_EQ(Propose("windows", 0, {}, {{"a:b"}}, "?"), std::vector<std::string>{"a_b"});
    EXPECT_EQ(Propose("windows", 0, {}, {{"a:b"}}, "--"), std::vector<std::string>{"a_b"});
    // An em dash takes three bytes but is one character, so it is accepted where two hyphens are
    // not.
    EXPECT_EQ(Propose("windows", 0, {}, {{"a:b"}}, "\xE2\x80\x94"), std::vector<std::string>{"a\xE2\x80\x94" "b"});
}

TEST(DestinationFix, NamesAreCutInTheDestinationsUnitsAtWholeCharacters)
{
    const std::string kanji = "\xE6\xBC\xA2";                            // 1 UTF-16 unit, 3 bytes
    const std::string emoji = "\xF0\x9F\x98\x80";                        // 2 UTF-16 units, 1 character
    const std::string combining = "e\xCC\x81";                           // 2 units, 2 characters, one letter seen
    const std::string flag = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";         // two regional indicators: 4 units, 2 characters
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"; // man ZWJ woman: 5 units, 3 characters
    // The extension is set aside first and the stem gets the rest. With 10 units, .txt leaves 6,
    // which is six kanji. With 9 it leaves 5, room for two emoji of 2 units and not for half of a
    // third. The flag case leaves 3 characters, so one flag of 2 fits. In bytes, 143 - 4 = 139
    // holds 46 kanji of 3. When the extension alone is over the limit, as .tar.gz with 7 bytes
    // against 5, a reason is given instead of a name.
    RunCases({
        {"CJK by UTF-16 units", "windows", 10, {}, {{Repeat(kanji, 12) + ".txt"}}, {Repeat(kanji, 6) + ".txt"}},
        {"emoji count two UTF-16 units", "windows", 9, {}, {{Repeat(emoji, 6) + ".txt"}}, {Repeat(emoji, 2) + ".txt"}},
        {"emoji count one character", "onedrive", 8, {}, {{Repeat(emoji, 6) + ".txt"}}, {Repeat(emoji, 4) + ".txt"}},
        {"an accent stays with its letter", "windows", 9, {}, {{Repeat(combining, 6) + ".txt"}}, {Repeat(combining, 2) + ".txt"}},
        {"a flag is never halved", "onedrive", 7, {}, {{Repeat(flag, 3) + ".txt"}}, {flag + ".txt"}},
        {"a joined emoji is never split", "windows", 12, {}, {{Repeat(family, 3) + ".txt"}}, {family + ".txt"}},
        {"bytes of UTF-8", "encrypted", 0, {}, {{Repeat(kanji, 50) + ".txt"}}, {Repeat(kanji, 46) + ".txt"}},
        {"the path's bound below the name limit", "windows", 0, {}, {{"abcdefghij.txt", 8}}, {"abcd.txt"}},
        {"a cut stem loses its trailing space", "windows", 8, {}, {{"abc  defgh.txt"}}, {"abc.txt"}},
        {"a stem not cut keeps it", "windows", 0, {}, {{"a:b .txt"}}, {"a_b .txt"}},
        {"an extension that leaves no room", "encrypted", 5, {}, {{"abcdefgh.tar.gz"}},
         {"! The extension .tar.gz alone leaves no room for a name within the limit"}},
    });
}

TEST(DestinationFix, ProposalsAreUniqueInTheirFolderAsTheDestinationComparesNames)
{
    const std::string nfc = "caf\xC3\xA9";
    const std::string nfd = "cafe\xCC\x81";
    // Longer than the 143 bytes the encrypted profile allows, so both names made from it are cut
    // to the same stem.
    const std::string longStem = Repeat("x", 150);
    // A copy number takes its room from the stem: 143 bytes less .txt and " (2)" leave 135. In the
    // last case a limit of 5 leaves a single letter beside the number. Which twin keeps its name
    // does not simply follow the order given: on the Mac the composed café comes first and is
    // still the one that is numbered.
    RunCases({
        {"twins by case: the first keeps its name", "windows", 0, {}, {{"README"}, {"Readme"}, {"readme"}}, {"", "Readme (2)", "readme (3)"}},
        {"a copy number already taken by a name that stays", "windows", 0, {"Readme (2)"}, {{"README"}, {"Readme"}}, {"", "Readme (3)"}},
        {"twins by normalization on a Mac", "mac", 0, {}, {{nfc}, {nfd}}, {nfc + " (2)", ""}},
        {"the Mac folds case and normalization together", "mac", 0, {}, {{"CAF\xC3\x89"}, {nfd}}, {"", nfd + " (2)"}},
        {"FAT's dropped dot makes a twin", "fat", 0, {"a"}, {{"a."}}, {"a (2)"}},
        {"against a name that stays, ignoring case", "windows", 0, {"A_B"}, {{"a:b"}}, {"a_b (2)"}},
        {"against another proposal", "windows", 0, {}, {{"x:y"}, {"x_y "}}, {"x_y", "x_y (2)"}},
        // "k:" would become "k_", the name its twin keeps.
        {"never the name a twin keeps", "windows", 0, {}, {{"K_"}, {"k:"}, {"k_"}}, {"", "k_ (2)", "k_ (3)"}},
        // Its old name is there until it is renamed, which may come after.
        {"never the old name of another name renamed", "windows", 0, {}, {{"abcd", 2}, {"abcd."}}, {"ab", "abcd (2)"}},
        {"like names cut to one stem", "encrypted", 0, {longStem.substr(0, 139) + ".txt"}, {{longStem + "1.txt"}, {longStem + "2.txt"}},
         {longStem.substr(0, 135) + " (2).txt", longStem.substr(0, 135) + " (3).txt"}},
        {"a destination that tells case apart", "encrypted", 5, {"abcde"}, {{"ABCDEF"}, {"abcdef"}}, {"ABCDE", "a (2)"}},
    });
}

TEST(DestinationFix, ManyLikeNamesTakeTheirCopyNumbersInNaturalOrder)
{
    // Filled from 12 down to 1, so the order given is the reverse of the natural order and cannot
    // produce the expected numbers by chance.
    std::vector<Fix> fixes;
    for (int i = 12; i >= 1; --i)
        fixes.push_back({"Screenshot from the office " + std::to_string(i) + ".png"});
    const std::vector<std::string> proposed = Propose("windows", 20, {}, fixes);
    // Stops the test here if entries are missing, because the lines below index into the list.
    ASSERT_EQ(proposed.size(), 12u);
    // "... 1" is first in natural order and needs no copy number; "... 12" is last, and its
    // number of two digits leaves less room for the stem.
    EXPECT_EQ(proposed.back(), "Screenshot from.png");
    // Of 20 units, .png takes 4 and " (2)" another 4, which leaves 12 for the stem: "Screenshot
    // f".
    EXPECT_EQ(proposed[10], "Screenshot f (2).png");
    // The number now takes 5, so 11 are left. They end in a space, which is dropped.
    EXPECT_EQ(proposed[2], "Screenshot (10).png");
    EXPECT_EQ(proposed.front(), "Screenshot (12).png");
}

TEST(DestinationFix, TheSlackOfANameKeepsItsExtensionAndFirstCharacter)
{
    // The slack is how much a name can give up. Here the first letter and .txt stay, 10 - 5 = 5.
    // With TRUE the dot starts no extension, so only the first letter stays and 9 can go.
    EXPECT_EQ(GetNameSlack(Profile("windows"), "abcdef.txt", FALSE), 5u);
    EXPECT_EQ(GetNameSlack(Profile("windows"), "abcdef.txt", TRUE), 9u);
    // Two emoji before the extension: one must stay and the other can go, which is 2 UTF-16 units
    // for Windows but 1 character for OneDrive.
    EXPECT_EQ(GetNameSlack(Profile("windows"), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80.txt", FALSE), 2u);
    EXPECT_EQ(GetNameSlack(Profile("onedrive"), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80.txt", FALSE), 1u);
}

} // namespace
