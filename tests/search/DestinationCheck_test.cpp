/*
 * Walks temporary folder trees with CDestinationCheck and compares the rows it reports with
 * expected text. Check builds the walk for a profile, a destination folder and a name limit, and
 * its callback turns each reported row into one line. Most tests sort both sides, because the
 * order of a directory listing is not fixed; the one for path lengths compares the order too. The
 * last test needs no tree: it hands problems found earlier, along with new names, to
 * RecheckProblem.
 */
#include "search/DestinationCheck.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tarnwick::test::TempTree;

// A row as "kind problem figure path-below-the-tree", for comparing.
struct Found {
    std::string text;
    std::string folder;
};

// An nLimit of 0 takes the profile's own name limit. An empty into leaves the destination folder
// unnamed.
std::vector<std::string> Check(const TempTree& tree, const char* profileKey, const std::string& into = {}, UINT nLimit = 0)
{
    const DESTPROFILE* profile = FindDestinationProfile(profileKey);
    EXPECT_NE(profile, nullptr);
    std::vector<std::string> rows;
    // The slash belongs to the prefix that is cut from each row's folder. An entry at the top is
    // then left with an empty folder, and one in sub with "sub/".
    const std::string root = tree.path() + "/";
    // The callback runs during Run, so rows is complete only once Run has returned.
    CDestinationCheck check(*profile, nLimit != 0 ? nLimit : profile->nNameLimit, root.c_str(), into.c_str(), [&](const CHECKROW& row) {
        const std::string folder = std::string(LPCSTR(row.strFolder)).substr(root.size());
        rows.push_back(std::string(row.bFolder ? "folder " : "file ") + GetProblemKey(row.problem.nKind) + " "
                       + std::to_string(row.nLength) + " " + folder + std::string(LPCSTR(row.strName)));
    });
    EXPECT_TRUE(check.Run());
    return rows;
}

// Takes its own copy, so it can be used on the expected list and on the result alike.
std::vector<std::string> Sorted(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(DestinationCheck, FoldersAreRowsTooAndTwinsAreOnlyNamesOfOneFolder)
{
    // The tree mixes a folder with a refused character, names that differ in case within one
    // folder, and the same pair split between two folders. Only the first two may give rows;
    // FAQ.html and sub/faq.html never meet.
    TempTree tree;
    tree.AddFile("a:b/inside.txt");
    tree.AddFile("FAQ.html");
    tree.AddFile("sub/faq.html");   // another folder: no twin
    tree.AddFile("sub/Readme");
    tree.AddFile("sub/README");
    tree.AddFile("sub/deeper/x");
    tree.AddFile("sub/readme.");    // only Windows keeps its dot
    // The figure is the length of the entry's own name without its folder: 3 for a:b, 6 for
    // Readme, 7 for the one with a dot.
    EXPECT_EQ(Sorted(Check(tree, "windows")), Sorted({
                  "folder refused-character 3 a:b",
                  "file same-name-ignoring-case 6 sub/Readme",
                  "file same-name-ignoring-case 6 sub/README",
                  "file dot-or-space 7 sub/readme.",
              }));
    // FAT drops the trailing dot, so readme. is a third twin there.
    EXPECT_EQ(Sorted(Check(tree, "fat")), Sorted({
                  "folder refused-character 3 a:b",
                  "file same-name-ignoring-case 6 sub/Readme",
                  "file same-name-ignoring-case 6 sub/README",
                  "file same-name-ignoring-case 7 sub/readme.",
                  "file dot-or-space 7 sub/readme.",
              }));
    // This profile accepts a colon and a trailing dot and tells case apart, so the same tree gives
    // no rows.
    EXPECT_EQ(Check(tree, "encrypted"), std::vector<std::string>{});
}

TEST(DestinationCheck, TwinsOfAFolderAreFoundWhateverItsSubfoldersListBetweenThem)
{
    TempTree tree;
    // Entries on either side of subfolders, in whatever order the listing gives them.
    for (const char* name : {"m1/x", "m2/x", "m3/x"})
        tree.AddFile(name);
    tree.AddFile("Report.txt");
    tree.AddFile("report.TXT");
    // A pair inside a subfolder as well as one at the top: the names of both folders have to be
    // kept apart while the walk goes down and comes back.
    tree.AddFile("m2/Inner");
    tree.AddFile("m2/inner");
    EXPECT_EQ(Sorted(Check(tree, "onedrive")), Sorted({
                  "file same-name-ignoring-case 10 Report.txt",
                  "file same-name-ignoring-case 10 report.TXT",
                  "file same-name-ignoring-case 5 m2/Inner",
                  "file same-name-ignoring-case 5 m2/inner",
              }));
}

TEST(DestinationCheck, NamesBeyondAsciiAreTwinsOfAnyNameTheyFoldLike)
{
    TempTree tree;
    // The literal is in two parts because a hex escape takes in every hex digit after it, and the
    // letter e is one.
    tree.AddFile("Stra\xC3\x9F" "e");           // folds to strasse
    tree.AddFile("STRASSE");
    tree.AddFile("\xE2\x84\xAA" "elvin.txt");   // the Kelvin sign folds to k
    tree.AddFile("kelvin.TXT");
    tree.AddFile("\xC3\x89lan");                 // two names beyond ASCII
    tree.AddFile("\xC3\xA9LAN");
    tree.AddFile("\xC3\x9Cnique");               // beyond ASCII, no twin
    tree.AddFile("\xC3\x89-lan");                // the same letters, another signature
    // The figures do not count bytes: the name with the sharp s takes 7 bytes but counts 6, and
    // the one with the Kelvin sign takes 12 but counts 10. The last two names added have no row,
    // as nothing else folds to them.
    EXPECT_EQ(Sorted(Check(tree, "windows")), Sorted({
                  "file same-name-ignoring-case 6 Stra\xC3\x9F" "e",
                  "file same-name-ignoring-case 7 STRASSE",
                  "file same-name-ignoring-case 10 \xE2\x84\xAA" "elvin.txt",
                  "file same-name-ignoring-case 10 kelvin.TXT",
                  "file same-name-ignoring-case 4 \xC3\x89lan",
                  "file same-name-ignoring-case 4 \xC3\xA9LAN",
              }));
}

TEST(DestinationCheck, APathCountsTheDestinationFolderAndCrossesTheLimitWhereItSays)
{
    TempTree tree;
    // With the folder f and a separator, the name adds 1 + 1 + 57 = 59 units to the destination
    // folder.
    const std::string name(57, 'n');
    tree.AddFile("f/" + name);
    // With a destination folder of 200 units, separator included, the file's path "...\f\nnn"
    // is exactly 259, the most a file's may be, and the folder's 201.
    const std::string into(199, 'C');
    struct Case {
        std::string into;
        std::vector<std::string> rows;
    };
    // Files may reach 259 and folders 247. One more unit typed makes 201 + 59 = 260. With 246
    // typed and a separator, the folder f ends at 248 and the file at 306, so both get a row; with
    // 245 the folder ends at 247 and only the file at 305 is reported. A forward slash at the end
    // counts as the separator, so no second one is added.
    const Case cases[] = {
        {into + "\\", {}},
        {into, {}}, // the separator is added where it was not typed
        {into + "C\\", {"file path-too-long 260 f/" + name}},
        {std::string(246, 'C') + "\\", {"folder path-too-long 248 f", "file path-too-long 306 f/" + name}},
        {std::string(245, 'C') + "/", {"file path-too-long 305 f/" + name}}, // a folder of 247 still fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.into.size()) + " units typed");
        // Compared unsorted: the row of a folder comes before the rows of what it holds.
        EXPECT_EQ(Check(tree, "windows", c.into), c.rows);
    }
    // OneDrive counts characters, an emoji one, from the library's folder: 10 + 384 fits its 400.
    const std::string hundred(100, 'o');
    // Three parts of 100 with their slashes make 303, then 80 letters and one emoji make 384
    // characters.
    const std::string deep = hundred + "/" + hundred + "/" + hundred + "/" + std::string(80, 'o') + "\xF0\x9F\x98\x80";
    TempTree library;
    library.AddFile(deep);
    EXPECT_EQ(Check(library, "onedrive", "Documents"), std::vector<std::string>{});
    // The typed folder is 17 characters with its slash, and 17 + 384 = 401, one over the limit.
    EXPECT_EQ(Check(library, "onedrive", "Documents/abcdef/"), std::vector<std::string>{"file path-too-long 401 " + deep});
}

TEST(DestinationCheck, TheByteCheckGivesTheLongNameSearchsOwnRows)
{
    TempTree tree;
    tree.AddFile("short");
    tree.AddFile("a rather long name.txt");
    tree.AddFile("a long folder name/another long one.txt");
    // The limit of 10 is counted in bytes. The folder's own name has 18 bytes and still gets no
    // row here, while the file in it is measured by its name alone, 20, and not by its path.
    EXPECT_EQ(Sorted(Check(tree, "bytes", {}, 10)), Sorted({
                  "file name-too-long 22 a rather long name.txt",
                  "file name-too-long 20 a long folder name/another long one.txt",
              }));
}

} // namespace

namespace {

// Every kind of problem, looked at again once its entry has another name or folder: it holds
// while the new name or path still has it, and its figure follows.
TEST(DestinationCheck, AProblemCheckedAgainHoldsOnlyWhileTheNewNameHasIt)
{
    struct Case {
        const char* profile;
        // The problem as it was found under the old name, with its old figure. For twins the
        // detail holds the other name.
        NAMEPROBLEM problem;
        const char* folder; // below the root "/r/"
        const char* name;
        BOOL bHolds;
        // The figure expected afterwards; 0 means that it is not compared.
        UINT nFigure;
    };
    // The limit stored with a problem decides: the first name now has 14 characters against 20 and
    // is cured, the second 25 and is not. The path figure is made of C:\x with its separator (5),
    // the folder d with its own (2) and short.txt (9). For a refused character it is enough that
    // the colon is still there.
    const Case cases[] = {
        {"onedrive", {pkNameTooLong, 30, 20, luCharacters, ""}, "", "caf\xC3\xA9 ten chars", FALSE, 14},
        {"onedrive", {pkNameTooLong, 30, 20, luCharacters, ""}, "", "\xF0\x9F\x98\x80 still a rather long one", TRUE, 25},
        {"windows", {pkPathTooLong, 300, 259, luUtf16, ""}, "d/", "short.txt", FALSE, 5 + 2 + 9},
        {"windows", {pkRefusedCharacter, 0, 0, luBytes, "\":\""}, "", "a:b?c", TRUE, 0},
        {"windows", {pkRefusedCharacter, 0, 0, luBytes, "\":\""}, "", "a_b", FALSE, 0},
        {"windows", {pkReservedName, 0, 0, luBytes, ""}, "", "con_.txt", FALSE, 0},
        {"windows", {pkReservedName, 0, 0, luBytes, ""}, "", "LPT1.log", TRUE, 0},
        {"onedrive", {pkDotOrSpace, 0, 0, luBytes, "starts with a space"}, "", " x", TRUE, 0},
        {"onedrive", {pkDotOrSpace, 0, 0, luBytes, "starts with a space"}, "", "x", FALSE, 0},
        {"windows", {pkSameNameIgnoringCase, 0, 0, luBytes, "faq.html"}, "", "FAQ.HTML", TRUE, 0},
        {"windows", {pkSameNameIgnoringCase, 0, 0, luBytes, "faq.html"}, "", "FAQ 2.html", FALSE, 0},
        {"mac", {pkSameNameAfterNormalization, 0, 0, luBytes, "cafe\xCC\x81"}, "", "caf\xC3\xA9", TRUE, 0},
        {"fat", {pkNotUtf8, 0, 0, luBytes, ""}, "", "fixed", FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + GetProblemKey(c.problem.nKind) + " " + c.name);
        const DESTPROFILE& profile = *FindDestinationProfile(c.profile);
        // Maps what lies below /r to the folder C:\x, from which the path lengths are counted.
        const CDestinationPaths paths(profile, "/r", "C:\\x");
        // A copy, because the call writes the new figure into the problem it is given and the
        // cases are const.
        NAMEPROBLEM problem = c.problem;
        EXPECT_EQ(RecheckProblem(profile, c.problem.nLimit != 0 ? c.problem.nLimit : profile.nNameLimit, paths,
                                 (std::string("/r/") + c.folder).c_str(), c.name, FALSE, problem),
                  c.bHolds);
        if (c.nFigure != 0) {
            EXPECT_EQ(problem.nFigure, c.nFigure);
        }
    }
}

} // namespace
