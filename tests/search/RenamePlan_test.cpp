/*
 * Checks how a rename plan finds names within a byte limit that collide with nothing in their
 * folder, and how it answers for the rows it cannot plan. The tests begin with the collision key,
 * on which the uniqueness checks rest, then build whole plans from tables of rows and compare each
 * row with a proposal or a reason. Most plans read their folders through a fake lister held in
 * memory; the last two tests read real folders on disk. The editing test runs its steps in order
 * on one plan, so each expectation there depends on the calls before it.
 */
#include "search/RenamePlan.h"

#include "platform/base/codepage.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;
using tarnwick::test::TempTree;

namespace {

// These texts must match the plan's reasons byte for byte. They also tell ExpectRow that a reason
// is expected, so a new reason needs a constant here and a term in that comparison, or it would be
// checked as a proposed name.
constexpr const char* szFits = "Already within the limit";
constexpr const char* szNoneFree = "No name within the limit is free in this folder";
constexpr const char* szUnreadable = "The folder cannot be read";
constexpr const char* szRefused = "Its name holds a character Windows refuses: type a new name";
constexpr const char* szTrailing = "Windows would not keep its short name as it is: type a new name";
constexpr const char* szNoRoom = "The extension .d.mts alone leaves no room for a name within the limit";

// Folders as data; a folder missing from the map cannot be read. Counts how often each is listed.
struct FakeFolders {
    // Keyed by the folder's text exactly as a row gives it, closing slash included.
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, int> listings;

    FOLDERLISTER Lister()
    {
        // The lister holds a pointer to this object, so the FakeFolders must stay alive and in
        // place for as long as the lister may be called.
        return [this](const CString& strFolder, std::vector<CString>& names) -> BOOL {
            // Counted before the lookup, so that an attempt on an unreadable folder counts as a
            // listing too.
            ++listings[std::string(LPCSTR(strFolder))];
            const auto it = folders.find(std::string(LPCSTR(strFolder)));
            if (it == folders.end())
                return FALSE;
            for (const std::string& name : it->second)
                names.emplace_back(name.c_str());
            return TRUE;
        };
    }
};

// The two empty strings are the new name and the reason, which the plan fills in. nFolder stands
// for the folder's identity: rows with the same number share one folder even when their folder
// texts differ.
PLANROW Row(const char* folder, DWORD_PTR nFolder, const char* oldName)
{
    return PLANROW{folder, nFolder, oldName, CString(), CString()};
}

// Checks row `nRow` against either a proposal or, for one of the texts above, a reason.
void ExpectRow(const CRenamePlan& plan, int nRow, const std::string& expected)
{
    const PLANROW& row = plan.GetRows()[std::size_t(nRow)];
    SCOPED_TRACE("row " + std::to_string(nRow) + " (" + std::string(LPCSTR(row.strOldName)) + ")");
    if (expected == szFits || expected == szNoneFree || expected == szUnreadable || expected == szRefused
        || expected == szTrailing || expected == szNoRoom) {
        // Exactly one of the two fields may be filled: a row with a reason has no new name, and a
        // planned row has no reason.
        EXPECT_STREQ(row.strNewName, "");
        EXPECT_STREQ(row.strReason, expected.c_str());
    } else {
        EXPECT_STREQ(row.strNewName, expected.c_str());
        EXPECT_STREQ(row.strReason, "");
    }
}

} // namespace

TEST(RenamePlan, CollisionKeysJoinOnlyWhatATargetWouldJoin)
{
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        bool same;
        CodePage page = CodePage::Utf8;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x9Fe"
    // would be read as one escape. The folding mark case pins an order of steps: U+1FB3 with an
    // acute accent equals U+1FB4 only if the marks are put in canonical order before folding turns
    // the iota subscript into a full letter, which marks cannot be moved across.
    const Case cases[] = {
        {"ASCII case", "Report.txt", "REPORT.TXT", true},
        {"different letters", "Report.txt", "Reports.txt", false},
        {"sharp s folds to ss", "stra\xC3\x9F" "e.txt", "STRASSE.txt", true},
        {"capital sharp s folds to ss", "\xE1\xBA\x9E" "x", "ssx", true},
        {"final sigma", "\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", true},
        {"NFC and NFD e acute", "caf\xC3\xA9", "cafe\xCC\x81", true},
        {"NFD upper and NFC lower", "CAFE\xCC\x81", "caf\xC3\xA9", true},
        {"an accent is not case", "cafe", "caf\xC3\xA9", false},
        {"a folding mark inside a precomposed letter", "\xE1\xBE\xB3\xCC\x81", "\xE1\xBE\xB4", true},
        {"Hangul syllable and its jamo", "\xED\x95\x9C", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", true},
        {"Hangul syllables that differ", "\xED\x95\x9C", "\xED\x95\x9B", false},
        {"invalid bytes, ASCII case apart", "Name\xFF.TXT", "name\xFF.txt", true},
        {"invalid bytes that differ", "name\xFF.txt", "name\xFE.txt", false},
        {"invalid byte is not U+FFFD", "name\xFF", "name\xEF\xBF\xBD", false},
        {"two bad bytes are not one", "name\xFF", "name\xFF\xFF", false},
        {"invalid name, non-ASCII case kept", "\xFF\xC3\xA9", "\xFF\xC3\x89", false},
        {"cut-short character is not the whole", "caf\xC3", "caf\xC3\xA9", false},
        {"Shift-JIS fullwidth letters", "\x82\x60.txt", "\x82\x81.TXT", true, CodePage::ShiftJis},
        {"Shift-JIS trail byte backslash", "\x83\x5C.txt", "\x83\x5D.txt", false, CodePage::ShiftJis},
        {"Shift-JIS lead byte alone", "a\x83", "A\x83", true, CodePage::ShiftJis},
        {"Shift-JIS lead bytes alone differ", "a\x83", "a\x84", false, CodePage::ShiftJis},
        {"single-byte Latin-1 case", "\xC9t\xC9", "\xE9t\xE9", true, CodePage::SingleByte},
    };
    for (const auto& c : cases) {
        // Set before the keys are made, because the page decides where characters begin: 0x83 0x5C
        // is one character in Shift-JIS, though its second byte alone is a backslash.
        ScopedCodePage page(c.page);
        const CString first = GetNameCollisionKey(c.first);
        const CString second = GetNameCollisionKey(c.second);
        EXPECT_EQ(first == second, c.same) << c.what;
        // Two empty keys would compare equal and let a case that expects a match pass for nothing.
        EXPECT_FALSE(first.IsEmpty()) << c.what;
    }
}

TEST(RenamePlan, ProposesNamesFreeInTheirFolderOnly)
{
    struct Case {
        const char* what;
        UINT limit;
        std::map<std::string, std::vector<std::string>> folders;
        std::vector<PLANROW> rows;
        std::vector<std::string> expected; // a proposal, or the reason the row is left out
    };
    // With a limit of 12, ".txt" takes 4 bytes and leaves 8, giving "a very l.txt"; the mark "
    // (2)" takes 4 more, giving "a ve (2).txt". Limits count bytes, so at 10 the precomposed "café
    // " fills all 6 bytes of the stem, and its closing space is dropped. In the case of one folder
    // under two texts, "/link/" is absent from the fake folders: listing it would fail, so the row
    // gets its name only if folders are joined by number.
    const Case cases[] = {
        {"a free cut", 12, {{"/d/", {"other.txt"}}}, {Row("/d/", 1, "a very long report name.txt")}, {"a very l.txt"}},
        {"an existing name", 12, {{"/d/", {"a very l.txt"}}}, {Row("/d/", 1, "a very long report name.txt")}, {"a ve (2).txt"}},
        {"an existing name by case only", 12, {{"/d/", {"A VERY L.TXT"}}},
         {Row("/d/", 1, "a very long report name.txt")}, {"a ve (2).txt"}},
        {"an existing NFD name", 10, {{"/d/", {"cafe\xCC\x81.txt"}}},
         {Row("/d/", 1, "caf\xC3\xA9 au lait recipe.txt")}, {"ca (2).txt"}},
        {"an existing NFC name", 11, {{"/d/", {"caf\xC3\xA9.txt"}}},
         {Row("/d/", 1, "cafe\xCC\x81 au lait recipe.txt")}, {"caf (2).txt"}},
        {"planned names in one folder, numbered in the order of their old names", 12, {{"/d/", {}}},
         {Row("/d/", 1, "a very long report name.txt"), Row("/d/", 1, "a very long review.txt"),
          Row("/d/", 1, "A VERY LONG REVIEW.txt")},
         {"a ve (2).txt", "a ve (3).txt", "A VERY L.txt"}},
        {"like names numbered in natural order, not the walk's", 12, {{"/d/", {}}},
         {Row("/d/", 1, "version 10 of the report.txt"), Row("/d/", 1, "version 2 of the report.txt"),
          Row("/d/", 1, "version 0 of the report.txt"), Row("/d/", 1, "version 1 of the report.txt")},
         {"vers (4).txt", "vers (3).txt", "version.txt", "vers (2).txt"}},
        {"planned names in two folders", 12, {{"/d/", {}}, {"/e/", {}}},
         {Row("/d/", 1, "a very long report name.txt"), Row("/e/", 2, "a very long review.txt")},
         {"a very l.txt", "a very l.txt"}},
        {"one folder under two texts", 12, {{"/d/", {}}},
         {Row("/d/", 1, "a very long report name.txt"), Row("/link/", 1, "a very long review.txt")},
         {"a very l.txt", "a ve (2).txt"}},
        {"a chosen name the listing missed", 12, {{"/d/", {}}},
         {Row("/d/", 1, "A very l.TXT"), Row("/d/", 1, "a very long report name.txt")}, {szFits, "a ve (2).txt"}},
        {"a first character over the limit", 2, {{"/d/", {}}}, {Row("/d/", 1, "\xE6\x97\xA5\xE6\x9C\xAC")}, {szNoneFree}},
        {"the only name that fits is taken", 1, {{"/d/", {"A"}}}, {Row("/d/", 1, "alphabet")}, {szNoneFree}},
        {"the extension alone fills the limit", 6, {{"/d/", {}}},
         {Row("/d/", 1, "IconTwoTone.d.mts")}, {szNoRoom}},
        {"the type parts of the extension kept", 12, {{"/d/", {}}},
         {Row("/d/", 1, "ArrowDownOutlinedTwoTone.d.mts"), Row("/d/", 1, "ArrowDownOutlinedTwoTone.d.ts")},
         {"ArrowD.d.mts", "ArrowDo.d.ts"}},
        {"a character the rename refuses", 12, {{"/d/", {}}},
         {Row("/d/", 1, "a*b long report name.txt"), Row("/d/", 1, "what? a long report.txt"),
          Row("/d/", 1, "tab\tin a long report.txt"), Row("/d/", 1, "a*b long review.txt")},
         {szRefused, szRefused, szRefused, szRefused}},
        {"a short name that would end in a dot", 4, {{"/d/", {}}}, {Row("/d/", 1, "..........")}, {szTrailing}},
        {"an unreadable folder", 12, {{"/e/", {}}},
         {Row("/d/", 1, "a very long report name.txt"), Row("/e/", 2, "a very long report name.txt")},
         {szUnreadable, "a very l.txt"}},
        {"a name within the limit", 12, {{"/d/", {}}}, {Row("/d/", 1, "short.txt"), Row("/d/", 1, "twelve bytes")},
         {szFits, szFits}},
        {"a name within the limit in an unreadable folder", 12, {}, {Row("/d/", 1, "short.txt")}, {szFits}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedCodePage page(CodePage::Utf8);
        // A fresh fake for each case starts the listing counts at zero.
        FakeFolders fake{c.folders, {}};
        const CRenamePlan plan(c.rows, c.limit, fake.Lister());
        // Stops here on a mismatch, since the loop below indexes the plan's rows by the expected
        // count.
        ASSERT_EQ(plan.GetRows().size(), c.expected.size());
        int nPlanned = 0;
        for (std::size_t nRow = 0; nRow < c.expected.size(); ++nRow) {
            ExpectRow(plan, int(nRow), c.expected[nRow]);
            nPlanned += plan.GetRows()[nRow].strNewName.IsEmpty() ? 0 : 1;
        }
        EXPECT_EQ(plan.GetPlannedCount(), nPlanned);
        EXPECT_EQ(plan.GetLimit(), c.limit);
        // Each folder asked for was listed once, however many rows it has. A folder that was not
        // asked for has no entry and is not checked.
        for (const auto& [folder, count] : fake.listings)
            EXPECT_EQ(count, 1) << folder;
    }
}

// A folder of a hundred thousand like names: every one gets a name of its own, within the
// limit and with its extension, however large its copy number.
TEST(RenamePlan, ManyLikeNamesAllGetUniqueNamesWithTheirExtension)
{
    ScopedCodePage page(CodePage::Utf8);
    constexpr int nNames = 100000;
    constexpr UINT nLimit = 40;
    FakeFolders fake;
    std::vector<PLANROW> rows;
    for (int i = 0; i < nNames; ++i) {
        // The text before the number is 41 bytes long, already over the limit of 40. Every name is
        // therefore cut before its number, and all of them start from the same 36-byte stem, so
        // copy numbers alone must tell them apart. One such as " (100000)" takes 9 bytes and
        // leaves 27 for the stem.
        const std::string name = "Screenshot from 2024-01-01 at the office " + std::to_string(i) + ".png";
        fake.folders["/d/"].push_back(name);
        rows.push_back(Row("/d/", 1, name.c_str()));
    }
    const CRenamePlan plan(std::move(rows), nLimit, fake.Lister());
    EXPECT_EQ(plan.GetPlannedCount(), nNames);
    std::set<std::string> keys;
    for (const PLANROW& row : plan.GetRows()) {
        const std::string name(LPCSTR(row.strNewName));
        ASSERT_LE(name.size(), nLimit) << name;
        // The size test comes first because size() - 4 would wrap round for a shorter name and
        // make compare throw; it also demands at least one byte before the extension.
        ASSERT_TRUE(name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) << row.strOldName << ": " << name;
        // Compares collision keys, not the names themselves, so two proposals that differ by case
        // alone count as a duplicate.
        ASSERT_TRUE(keys.insert(std::string(LPCSTR(GetNameCollisionKey(row.strNewName)))).second) << name;
    }
}

TEST(RenamePlan, EditedNamesTakeTheirKeyFromTheOthers)
{
    ScopedCodePage page(CodePage::Utf8);
    FakeFolders fake{{{"/d/", {"existing.txt", "a very long report name.txt", "a very long review.txt"}},
                      {"/e/", {"a very long summary.txt"}}},
                     {}};
    // "/gone/" is missing from the fake folders, which makes row 3 the unreadable one.
    CRenamePlan plan({Row("/d/", 1, "a very long report name.txt"), Row("/d/", 1, "a very long review.txt"),
                      Row("/e/", 2, "a very long summary.txt"), Row("/gone/", 3, "a very long note.txt")},
                     12, fake.Lister());
    ExpectRow(plan, 0, "a very l.txt");
    ExpectRow(plan, 1, "a ve (2).txt");
    ExpectRow(plan, 2, "a very l.txt");
    ExpectRow(plan, 3, szUnreadable);

    struct Query {
        int row;
        const char* name;
        bool free;
    };
    // Holds the plan by reference, so each call asks about the plan as the latest edit left it.
    const auto expectFree = [&plan](const char* step, const std::vector<Query>& queries) {
        SCOPED_TRACE(step);
        for (const Query& q : queries)
            EXPECT_EQ(plan.IsNameFree(q.row, q.name) != FALSE, q.free) << "row " << q.row << ": " << q.name;
    };
    // A row is never blocked by its own old name or its own proposal, while the old names of other
    // rows stay taken even though those rows are to be renamed. The plan has rows 0 to 3, so -1
    // and 4 lie just outside it.
    expectFree("as planned", {
        {0, "a very l.txt", true},              // its own proposal
        {1, "A VERY L.TXT", false},             // row 0's proposal, by case
        {1, "EXISTING.txt", false},             // a name in the folder
        {0, "A VERY LONG REPORT NAME.TXT", true}, // its own old name, by case
        {0, "a very long review.txt", false},   // another chosen row's old name
        {2, "a ve (2).txt", true},              // a proposal of another folder
        {3, "anything.txt", false},             // nothing is known of an unreadable folder
        {-1, "anything.txt", false},
        {4, "anything.txt", false},
    });

    // An edit must give up the key of the former proposal as well as take the new one; otherwise
    // "a very l.txt" would stay blocked for row 1.
    plan.SetNewName(0, "edited.txt");
    ExpectRow(plan, 0, "edited.txt");
    expectFree("after an edit", {
        {1, "a very l.txt", true},  // row 0's old proposal
        {1, "Edited.TXT", false},   // row 0's new one
        {0, "edited.txt", true},
    });

    plan.LeaveOut(1, "Kept as it is");
    // Checked by hand because ExpectRow does not know this reason and would take it for a proposed
    // name.
    EXPECT_STREQ(plan.GetRows()[1].strNewName, "");
    EXPECT_STREQ(plan.GetRows()[1].strReason, "Kept as it is");
    // Rows 0 and 2 remain planned; row 3 never was.
    EXPECT_EQ(plan.GetPlannedCount(), 2);
    expectFree("after leaving a row out", {{0, "a ve (2).txt", true}});

    // A row left out comes back with a name typed for it.
    plan.SetNewName(1, "review.txt");
    // Also checks that the earlier reason is cleared once the row has a name again.
    ExpectRow(plan, 1, "review.txt");
    EXPECT_EQ(plan.GetPlannedCount(), 3);
    expectFree("after planning a row again", {{0, "REVIEW.txt", false}});

    // Rows that are not there change nothing.
    plan.SetNewName(-1, "x.txt");
    plan.SetNewName(4, "x.txt");
    plan.LeaveOut(-1, "x");
    plan.LeaveOut(4, "x");
    ExpectRow(plan, 0, "edited.txt");
    ExpectRow(plan, 1, "review.txt");
    ExpectRow(plan, 2, "a very l.txt");
    ExpectRow(plan, 3, szUnreadable);
    EXPECT_EQ(plan.GetPlannedCount(), 3);
}

TEST(RenamePlan, ListsRealFoldersHiddenNamesIncluded)
{
    ScopedCodePage page(CodePage::Utf8);
    TempTree tree;
    tree.AddFile("one/a very long report name.txt");
    // The leading dot makes this a different name from "a very l.txt", so it must be listed but
    // does not block the proposal. "A VERY L.TXT" does block it, which is why row 0 gets a number
    // and the same old name in "two" does not.
    tree.AddFile("one/.A VERY L.txt");
    tree.AddFile("one/A VERY L.TXT");
    tree.AddFile("two/a very long report name.txt");
    const std::string one = tree.path("one") + "/";
    const std::string two = tree.path("two") + "/";

    std::vector<CString> names;
    ASSERT_TRUE(ListFolderNames(one.c_str(), names));
    std::vector<std::string> listed;
    // The entries for the folder itself and its parent are skipped, so the check holds whether or
    // not the listing includes them.
    for (const CString& strName : names)
        if (std::string(LPCSTR(strName)) != "." && std::string(LPCSTR(strName)) != "..")
            listed.emplace_back(LPCSTR(strName));
    // A directory is read in no fixed order. Sorted by bytes, "." comes before "A" and "A" before
    // "a".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".A VERY L.txt", "A VERY L.TXT", "a very long report name.txt"}));
    EXPECT_FALSE(ListFolderNames((tree.path("missing") + "/").c_str(), names));

    // No lister is passed here, so the plan reads the folders on disk.
    const CRenamePlan plan({Row(one.c_str(), 1, "a very long report name.txt"),
                            Row(two.c_str(), 2, "a very long report name.txt"),
                            Row((tree.path("missing") + "/").c_str(), 3, "a very long report name.txt")},
                           12);
    ExpectRow(plan, 0, "a ve (2).txt");
    ExpectRow(plan, 1, "a very l.txt");
    ExpectRow(plan, 2, szUnreadable);
}

TEST(RenamePlan, AFolderWithoutReadPermissionCannotBeRead)
{
    ScopedCodePage page(CodePage::Utf8);
    TempTree tree;
    tree.AddFile("locked/a very long report name.txt");
    // The ordinary user must be able to pass through the tree's root; otherwise "locked" would be
    // out of reach whatever its own mode, and the test would show nothing about it.
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    // Mode 0300 leaves the owner write and search permission but no read, so the folder exists and
    // can be entered, yet its names cannot be listed.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0300), 0);
    const std::string locked = tree.path("locked") + "/";

    // Root reads every folder, so the plan is made as an ordinary user.
    const int status = tarnwick::test::RunUnprivileged([&] {
        const CRenamePlan plan({Row(locked.c_str(), 1, "a very long report name.txt")}, 12);
        // The result leaves the lambda as a number, 0 for the expected reason, and is checked
        // outside it.
        return std::string(LPCSTR(plan.GetRows()[0].strReason)) == szUnreadable ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}
