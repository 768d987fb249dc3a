#include "search/PathFix.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A tree given as paths ("A/B/f"), each name with its length and slack; the paths given with a
// limit are checked.
class Tree {
public:
    explicit Tree(UINT nPrefix)
        : m_nPrefix(nPrefix)
    {
    }

    // A name of `units`, of which all but `keep` may go; `limit` 0 leaves its own path unchecked.
    Tree& Add(const std::string& path, UINT units, UINT keep, UINT limit = 0)
    {
        const std::size_t slash = path.rfind('/');
        const int parent = slash == std::string::npos ? -1 : m_index.at(path.substr(0, slash));
        m_index[path] = int(m_nodes.size());
        m_nodes.push_back({parent, units, units - keep, limit});
        return *this;
    }

    int Fix() { return FixPathLengths(m_nPrefix, m_nodes); }

    // Every name cut, as "path -units", by path.
    std::string Cuts() const
    {
        std::string cuts;
        for (const auto& [path, index] : m_index)
            if (m_nodes[std::size_t(index)].nCut != 0)
                cuts += (cuts.empty() ? "" : " ") + path + " -" + std::to_string(m_nodes[std::size_t(index)].nCut);
        return cuts;
    }

    const PATHNODE& Node(const std::string& path) const { return m_nodes[std::size_t(m_index.at(path))]; }

private:
    UINT m_nPrefix;
    std::vector<PATHNODE> m_nodes;
    std::map<std::string, int> m_index;
};

TEST(PathFix, OneFolderRenameFixesEveryPathBelowIt)
{
    // 10 + 101 + 51 + 120 = 282: every file is 23 too long for 259.
    Tree tree(10);
    tree.Add("A", 100, 1).Add("A/B", 50, 1);
    for (int i = 0; i < 20; ++i)
        tree.Add("A/B/f" + std::to_string(i), 120, 5, 259);
    EXPECT_EQ(tree.Fix(), 0);
    // The deepest folder that holds them all, by exactly what they need.
    EXPECT_EQ(tree.Cuts(), "A/B -23");
    EXPECT_EQ(tree.Node("A/B").nFixed, 20);
    EXPECT_EQ(tree.Node("A/B").nRemaining, 0);
    EXPECT_EQ(tree.Node("A/B/f7").nPath, 259u);
}

TEST(PathFix, AFolderAboveTwoBranchesIsCutOnceForBoth)
{
    Tree tree(10);
    tree.Add("A", 100, 1).Add("A/B1", 50, 1).Add("A/B2", 50, 1);
    for (int i = 0; i < 5; ++i)
        tree.Add("A/B1/f" + std::to_string(i), 120, 5, 259).Add("A/B2/f" + std::to_string(i), 96 + UINT(i), 5, 259);
    EXPECT_EQ(tree.Fix(), 0);
    EXPECT_EQ(tree.Cuts(), "A -23");
    EXPECT_EQ(tree.Node("A").nFixed, 8); // A/B2/f0 and f1 fit already, at 258 and 259
}

TEST(PathFix, WhereNoFolderCanDoItAloneTheSharedOneIsCutFirst)
{
    // Each file is 10 too long; A can lose 5, each B another 5.
    Tree tree(100);
    tree.Add("A", 20, 15);
    for (int b = 0; b < 3; ++b) {
        const std::string folder = "A/B" + std::to_string(b);
        tree.Add(folder, 20, 15);
        for (int i = 0; i < 10; ++i)
            tree.Add(folder + "/f" + std::to_string(i), 127, 20, 259);
    }
    EXPECT_EQ(tree.Fix(), 0);
    EXPECT_EQ(tree.Cuts(), "A -5 A/B0 -5 A/B1 -5 A/B2 -5");
    EXPECT_EQ(tree.Node("A").nFixed, 30);
    EXPECT_EQ(tree.Node("A/B1").nFixed, 10);
}

TEST(PathFix, APathThatTheFoldersAloneCannotFix)
{
    struct Case {
        const char* what;
        UINT folderKeep;
        UINT fileKeep;
        int remaining;
        const char* cuts;
    };
    // 200 + 21 + 60 = 281: 22 too long. The folder can lose up to 20 - keep, the file 60 - keep.
    const Case cases[] = {
        {"the file alone", 20, 10, 0, "F/f -22"},
        {"the file and then its folder", 15, 43, 0, "F -5 F/f -17"},
        {"nothing can lose enough", 19, 55, 1, "F -1 F/f -5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(200);
        tree.Add("F", 20, c.folderKeep).Add("F/f", 60, c.fileKeep, 259);
        EXPECT_EQ(tree.Fix(), c.remaining);
        EXPECT_EQ(tree.Cuts(), c.cuts);
        EXPECT_EQ(tree.Node("F/f").nRemaining, c.remaining);
    }
}

TEST(PathFix, AFolderPathHasItsOwnLimit)
{
    // A folder of 10 + 240 = 250 passes 247 though every file in it fits 259.
    Tree tree(10);
    tree.Add("D", 240, 1, 247).Add("D/x", 5, 1, 259);
    EXPECT_EQ(tree.Fix(), 0);
    EXPECT_EQ(tree.Cuts(), "D -3");
    EXPECT_EQ(tree.Node("D").nFixed, 1);
}

} // namespace
