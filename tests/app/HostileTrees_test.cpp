// Trees that ordinary Linux use produces and the Windows path model does not expect: names
// holding '\', links back up the tree, deep paths, a folder swapped under a listed row. Each
// is searched through the real dialog and, where the case says, one row is renamed from the
// keyboard; the rows and the disk afterwards are what a person would check.

#include "tests/app/TarnwickFixture.h"

#include "platform/base/codepage.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

using tarnwick::CodePage;
using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

const std::string kLong = "a long file name";

struct HostileCase {
    const char* name;
    // Makes the tree and gives, relative to it, the folders whose `kLong` the search must list.
    std::function<std::vector<std::string>(const TempTree&)> build;
    // The row to rename, by its folder relative to the tree ("" for none), and the new name.
    std::string renameIn;
    std::string newName = "short.txt";
    // What happens on disk between the search and the rename.
    std::function<void(const TempTree&)> meanwhile = {};
    bool renamed = true;
};

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Each listed file holds its own folder's name, so a rename of the wrong one shows.
std::vector<std::string> LongFilesIn(const TempTree& tree, const std::vector<std::string>& folders)
{
    for (const auto& folder : folders)
        tree.AddFile(Join(folder, kLong), "in " + folder);
    return folders;
}

std::vector<std::string> LinkBack(const TempTree& tree, const std::vector<std::pair<std::string, std::string>>& links)
{
    const auto folders = LongFilesIn(tree, {"", "loop", "loop/one/two/three"});
    for (const auto& [where, target] : links)
        EXPECT_EQ(symlink(target.c_str(), tree.path(where).c_str()), 0) << where;
    return folders;
}

// A folder whose path has `length` bytes beside a sibling one byte shorter, both holding a file
// of the same name: the sibling's file must never be the one renamed.
std::vector<std::string> SiblingTrap(const TempTree& tree, std::size_t length)
{
    const std::string folder = tree.AddFolderOfLength(length);
    const std::string sibling = folder.substr(0, folder.size() - 1);
    tree.AddFolder(sibling);
    EXPECT_EQ(tree.path(folder).size(), length);
    return LongFilesIn(tree, {folder, sibling});
}

const HostileCase kCases[] = {
    {"AFolderNamedBackslash", [](const TempTree& t) { return LongFilesIn(t, {"", "\\"}); }, "\\"},
    {"AFolderNamedBackslashDotDot", [](const TempTree& t) { return LongFilesIn(t, {"x\\..", "..\\x"}); }, "x\\.."},
    {"AFileNameHoldingBackslash",
     [](const TempTree& t) {
         t.AddFile("a\\b long name", "in the tree");
         return LongFilesIn(t, {"sub"});
     },
     "sub"},
    {"AFolderNameHoldingBackslash", [](const TempTree& t) { return LongFilesIn(t, {"a\\b", "a"}); }, "a\\b"},
    {"AFolderNamedWithEveryCharacterWindowsRefuses",
     [](const TempTree& t) { return LongFilesIn(t, {"odd:*?\"<>|", "odd"}); }, "odd:*?\"<>|"},
    {"AFirstEntryHoldingBackslashLeavesTheOthersTheirFolder",
     [](const TempTree& t) {
         t.AddFile("sub/zz\\long name one", "one");
         return LongFilesIn(t, {"sub", "sub/zz"});
     },
     "sub"},
    {"TwoLinksToTheParent", [](const TempTree& t) { return LinkBack(t, {{"loop/up1", ".."}, {"loop/up2", ".."}}); },
     "loop"},
    {"ALinkToItsOwnFolder", [](const TempTree& t) { return LinkBack(t, {{"loop/self", "."}}); }, "loop"},
    {"ALinkThreeLevelsUp", [](const TempTree& t) { return LinkBack(t, {{"loop/one/two/three/up", "../../.."}}); },
     "loop/one/two/three"},
    {"AFolderOf255BytesAndItsSibling", [](const TempTree& t) { return SiblingTrap(t, 255); }, "@255"},
    {"AFolderOf256BytesAndItsSibling", [](const TempTree& t) { return SiblingTrap(t, 256); }, "@256"},
    {"AFolderOf257BytesAndItsSibling", [](const TempTree& t) { return SiblingTrap(t, 257); }, "@257"},
    {"AFolderOf258BytesAndItsSibling", [](const TempTree& t) { return SiblingTrap(t, 258); }, "@258"},
    {"APathOf600Bytes", [](const TempTree& t) { return LongFilesIn(t, {t.AddFolderOfLength(600 - 1 - kLong.size())}); },
     "@deepest"},
    {"TheRowsFolderReplacedByALinkToAnother",
     [](const TempTree& t) { return LongFilesIn(t, {"listed", "other"}); },
     "listed", "short.txt",
     [](const TempTree& t) {
         std::filesystem::rename(t.path("listed"), t.path("moved"));
         EXPECT_EQ(symlink(t.path("other").c_str(), t.path("listed").c_str()), 0);
     },
     false},
    {"AFileSavedOverInPlace", [](const TempTree& t) { return LongFilesIn(t, {"listed"}); }, "listed", "short.txt",
     [](const TempTree& t) {
         std::filesystem::remove(t.path("listed/" + kLong));
         t.AddFile("listed/" + kLong, "in listed");
     }},
    {"AKanjiWhoseTrailByteIsBackslash", [](const TempTree& t) { return LongFilesIn(t, {"\x95\x5C", "\x95"}); },
     "\x95\x5C"},
    {"AFolderEndingInALoneLeadByte", [](const TempTree& t) { return LongFilesIn(t, {"x\x81", "x"}); }, "x\x81"},
};

struct HostileParam {
    const HostileCase* hostile;
    CodePage page;
};

void PrintTo(const HostileParam& param, std::ostream* out)
{
    *out << param.hostile->name;
}

std::string ParamName(const testing::TestParamInfo<HostileParam>& info)
{
    return std::string(info.param.hostile->name) + (info.param.page == CodePage::ShiftJis ? "_ShiftJis" : "_Utf8");
}

std::vector<HostileParam> AllCases()
{
    std::vector<HostileParam> params;
    for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis})
        for (const auto& hostile : kCases)
            params.push_back({&hostile, page});
    return params;
}

class HostileTreeTest : public TarnwickTest, public testing::WithParamInterface<HostileParam> {
protected:
    HostileTreeTest()
        : page_(GetParam().page)
    {
    }

    // Clicks the row of `name` in `folder`, found among the rows as the search left them, then
    // renames it from the keyboard as a person does.
    void RenameRow(const std::string& folder, const std::string& newName)
    {
        driver_.Then("click the row in " + folder, [folder] {
            const auto rows = Rows();
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const Row& each) { return each.name == kLong && each.folder == folder; });
            ASSERT_NE(row, rows.end()) << "no row for " << folder;
            const HWND list = Item(IDC_RESULTS);
            RECT label{LVIR_LABEL, 0, 0, 0};
            SendMessageA(list, LVM_GETITEMRECT, WPARAM(row - rows.begin()), reinterpret_cast<LPARAM>(&label));
            tarnwick::input::Click(list, {label.left + 2, (label.top + label.bottom) / 2});
        });
        driver_.Key(VK_F2).Type(newName).Key(VK_RETURN);
    }

    tarnwick::ScopedCodePage page_;
};

TEST_P(HostileTreeTest, ListsEachFileOnceAndRenamesOnlyTheOneItsRowShows)
{
    const HostileCase& c = *GetParam().hostile;
    const std::vector<std::string> folders = c.build(tree_);
    std::string renameIn = c.renameIn;
    if (renameIn.rfind('@', 0) == 0)
        renameIn = folders.front();

    std::vector<Row> rows;
    Search(tree_.path(), "10");
    KeepRows(rows);
    if (!renameIn.empty()) {
        if (c.meanwhile)
            driver_.Then("change the disk", [&] { c.meanwhile(tree_); });
        RenameRow(Folder(renameIn), c.newName);
        if (!c.renamed)
            driver_.AnswerMessageBox();
        driver_.Then("stop renaming", [] { SendMessageA(Item(IDC_RESULTS), LVM_CANCELEDITLABEL, 0, 0); });
    }
    Run();

    std::vector<Row> listed;
    for (const auto& row : rows)
        if (row.name == kLong)
            listed.push_back(row);
    std::vector<Row> expected;
    for (const auto& folder : folders)
        expected.push_back({kLong, std::to_string(kLong.size()), Folder(folder)});
    auto byFolder = [](const Row& a, const Row& b) { return a.folder < b.folder; };
    std::sort(listed.begin(), listed.end(), byFolder);
    std::sort(expected.begin(), expected.end(), byFolder);
    EXPECT_EQ(listed, expected);

    if (renameIn.empty())
        return;
    if (c.renamed) {
        EXPECT_TRUE(driver_.MessageBoxes().empty());
        EXPECT_FALSE(tree_.Exists(Join(renameIn, kLong)));
        EXPECT_EQ(tree_.ReadFile(Join(renameIn, c.newName)), "in " + renameIn);
    } else {
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to rename file\n\nThe file is no longer there."});
    }
    // Every other listed file is where it was, with its own content.
    for (const auto& folder : folders) {
        if (folder == renameIn && c.renamed)
            continue;
        const std::string where = folder == renameIn && c.meanwhile ? "moved" : folder;
        EXPECT_EQ(tree_.ReadFile(Join(where, kLong)), "in " + folder) << folder;
        EXPECT_FALSE(tree_.Exists(Join(where, c.newName))) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, HostileTreeTest, testing::ValuesIn(AllCases()), ParamName);

} // namespace
