// The rows the search hands over, in the orders a walk can meet them, as the Rename Plan groups
// them: one folder is one folder however often the walk comes back to it.

#include "app/FoundRows.h"

#include "platform/base/codepage.h"
#include "platform/kernel/handles.h"
#include "search/RenamePlan.h"
#include "tests/support/TempTree.h"

#include <filesystem>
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

// Long names that shorten to one name in a target that ignores case and normalization.
const std::string kFinal = "Quarterly_Report_for_the_year_2023_final.txt";
const std::string kDraft = "quarterly_report_for_the_year_2023_draft.txt";
const std::string kCafeNfc = "caf\xC3\xA9_menu_for_the_long_weekend_of_2023.txt";
const std::string kCafeNfd = "CAFE\xCC\x81_menu_for_the_long_weekend_of_2023.txt";
constexpr UINT kLimit = 20;

// One file as the walk reports it: the folder's text as the list shows it, and the name.
struct Found {
    std::string folder; // relative to the tree, "" for the top, ending in "/" otherwise
    std::string name;
};

FILE_ID_INFO FolderIdOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return tarnwick::FileIdOf(status.st_dev, status.st_ino);
}

} // namespace

TEST(FoundRows, APlanProposesNamesUniqueInEachFolderWhateverOrderTheWalkMetItsFiles)
{
    struct Case {
        const char* what;
        std::vector<Found> walk;
        std::string everyProposal = {}; // when not empty, the name each row is given
    };
    // "sub/" holds its own long files; "link/" leads to "sub/"; "sub/deeper/" is inside it.
    const Case cases[] = {
        {"a folder's files before and after its subfolder", {{"", kFinal}, {"sub/", kCafeNfc}, {"", kDraft}}},
        {"NFC and NFD spellings either side of a subfolder", {{"", kCafeNfc}, {"sub/", kFinal}, {"", kCafeNfd}}},
        {"interleaved with two levels of subfolders",
         {{"", kFinal}, {"sub/", kCafeNfc}, {"sub/deeper/", kFinal}, {"sub/", kCafeNfd}, {"", kCafeNfc}, {"sub/deeper/", kDraft},
          {"", kDraft}, {"sub/", kFinal}, {"", kCafeNfd}}},
        {"one folder reached through a link", {{"sub/", kFinal}, {"link/", kDraft}, {"sub/", kCafeNfc}, {"link/", kCafeNfd}}},
        {"two folders with the same names stay two", {{"", kFinal}, {"sub/", kFinal}}, "Quarterly_Report.txt"},
    };
    ScopedCodePage page(CodePage::Utf8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.AddFolder("sub/deeper");
        std::filesystem::create_directory_symlink("sub", tree.path("link"));
        for (const Found& file : c.walk)
            tree.AddFile(file.folder + file.name);

        CFoundRows rows;
        rows.Reset(kLimit);
        std::vector<PLANROW> planRows;
        std::vector<std::string> identities; // per row, its folder's identity as bytes
        for (const Found& file : c.walk) {
            const std::string folder = tree.path(file.folder) + (file.folder.empty() ? "/" : "");
            const FILE_ID_INFO id = FolderIdOf(folder);
            rows.AddFolder(id);
            rows.AddRow(UINT(file.name.size()));
            planRows.push_back({folder.c_str(), rows.GetFolder(rows.GetCount() - 1), file.name.c_str(), CString(), CString()});
            identities.emplace_back(reinterpret_cast<const char*>(&id), sizeof id);
        }

        // Rows have one index per folder, and each index names that folder.
        std::map<std::string, DWORD_PTR> indexOfIdentity;
        for (std::size_t nRow = 0; nRow < planRows.size(); ++nRow) {
            const auto [it, bNew] = indexOfIdentity.emplace(identities[nRow], planRows[nRow].nFolder);
            EXPECT_EQ(planRows[nRow].nFolder, it->second) << "row " << nRow;
            ASSERT_LT(planRows[nRow].nFolder, rows.GetFolderIds().size());
            const FILE_ID_INFO& id = rows.GetFolderIds()[planRows[nRow].nFolder];
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&id), sizeof id), identities[nRow]) << "row " << nRow;
        }
        EXPECT_EQ(rows.GetFolderIds().size(), indexOfIdentity.size());

        const CRenamePlan plan(planRows, kLimit);
        std::set<std::pair<std::string, std::string>> proposed; // folder identity, key of the name
        for (std::size_t nRow = 0; nRow < planRows.size(); ++nRow) {
            const PLANROW& row = plan.GetRows()[nRow];
            SCOPED_TRACE("row " + std::to_string(nRow) + " (" + std::string(LPCSTR(row.strFolder)) + std::string(LPCSTR(row.strOldName)) + ")");
            ASSERT_FALSE(row.strNewName.IsEmpty()) << LPCSTR(row.strReason);
            EXPECT_LE(UINT(row.strNewName.GetLength()), kLimit);
            EXPECT_TRUE(proposed.emplace(identities[nRow], std::string(LPCSTR(GetNameCollisionKey(row.strNewName)))).second)
                << LPCSTR(row.strNewName) << " is proposed twice in one folder";
            if (!c.everyProposal.empty()) {
                EXPECT_STREQ(row.strNewName, c.everyProposal.c_str());
            }
        }
    }
}
