/*
 * Checks a search that walks a folder tree and reports files whose names are longer than a byte
 * limit, and the resolving of the text the search starts from. Tests build temporary trees, walk
 * them with SearchFolderTree and compare the rows a CCollector gathered; Search wraps this where
 * folder identities don't matter. Rows come in the file system's listing order, so comparisons
 * either sort them or hold for any order. The current folder belongs to the whole process and
 * outlasts a test, so each test that depends on it sets it first.
 */
#include "search/LongNameSearch.h"

#include "platform/base/codepage.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using tarnwick::test::TempTree;

namespace {

struct Found {
    std::string name;
    int length;
    std::string folder;
    bool operator==(const Found&) const = default;
};

// The callbacks for unreadable folders and progress keep their base versions, so a test using this
// sink sees rows only.
class CCollector : public CFoundFileSink {
public:
    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override
    {
        found.push_back({lpszName, nLength, lpszFolder});
        // Both vectors grow by one per callback, so index i means the same row in each.
        folderIds.push_back(folderId);
    }
    std::vector<Found> found;
    std::vector<FILE_ID_INFO> folderIds;
};

std::vector<Found> Search(const std::string& folder, UINT limit)
{
    CCollector collector;
    SearchFolderTree(folder.c_str(), limit, collector);
    return collector.found;
}

} // namespace

TEST(LongNameSearch, ListsNamesLongerThanTheLimitInBytes)
{
    TempTree tree;
    tree.AddFile("ten_bytes_");
    tree.AddFile("eleven_byte");
    tree.AddFile(".hidden_long_name");
    tree.AddFile("caf\xC3\xA9_menu"); // nine characters, ten bytes
    // Also nine characters, but the two accented letters take two bytes each: eleven bytes, one
    // over the limit.
    tree.AddFile("d\xC3\xA9j\xC3\xA0_vu_x");
    tree.AddFolder("a folder with a long name");
    const std::string root = tree.path() + "/";

    auto found = Search(tree.path(), 10);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    const std::vector<Found> expected = {
        {".hidden_long_name", 17, root},
        {"d\xC3\xA9j\xC3\xA0_vu_x", 11, root},
        {"eleven_byte", 11, root},
    };
    EXPECT_EQ(found, expected);
    // The largest UINT would become -1 if the limit were narrowed to int, and then every name
    // would count as longer.
    EXPECT_TRUE(Search(tree.path(), 4294967295u).empty());
}

TEST(LongNameSearch, EntersEachFolderWhereTheListingMeetsIt)
{
    TempTree tree;
    tree.AddFile("long file name one.txt");
    tree.AddFile("a folder with a long name/long file inside it.txt");
    tree.AddFile("a folder with a long name/deeper/long file deeper down.txt");
    tree.AddFile("long file name two.txt");

    const auto found = Search(tree.path(), 5);
    ASSERT_EQ(found.size(), 4u);
    // Whatever order the file system lists in, a folder's subtree stays together.
    std::vector<std::string> folders;
    for (const auto& each : found)
        folders.push_back(each.folder);
    const std::string sub = tree.path() + "/a folder with a long name/";
    const std::string deeper = sub + "deeper/";
    // Each of these two folders holds one file, so find gives its only row. Either may come first,
    // depending on whether the listing meets "deeper" before or after the file beside it, hence
    // the absolute distance.
    const auto first = std::find(folders.begin(), folders.end(), sub);
    const auto deep = std::find(folders.begin(), folders.end(), deeper);
    ASSERT_NE(first, folders.end());
    ASSERT_NE(deep, folders.end());
    EXPECT_EQ(std::abs(first - deep), 1) << "the subfolder's rows are next to each other";
    // Neither result is sorted, so the order of the rows must repeat too.
    EXPECT_EQ(Search(tree.path(), 5), found) << "two runs find the same";
}

TEST(LongNameSearch, StartingTextsThatNameNoFolderFindNothing)
{
    TempTree tree;
    tree.AddFile("a long file name.txt");
    // With a limit of 1 the file's own name would qualify, so an empty result shows that a file
    // given as the start is not reported itself.
    for (const std::string& start : {std::string(), tree.path("missing"), tree.path("a long file name.txt")})
        EXPECT_TRUE(Search(start, 1).empty()) << start;
}

TEST(LongNameSearch, FoldersAreAbsoluteForARelativeStart)
{
    TempTree tree;
    tree.AddFile("sub/a long file name.txt");
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
    const auto found = Search("sub", 5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, tree.path() + "/sub/");
}

// A leading "~" is the home folder, as a file dialog's location field reads it.
TEST(LongNameSearch, ATildeStartsAtTheHomeFolder)
{
    TempTree home;
    TempTree elsewhere;
    // A current folder other than the home folder tells the two apart in the results: a text not
    // expanded as a home folder resolves against this one.
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    const tarnwick::test::ScopedEnvironment homeVariable("HOME", home.path().c_str());
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // getpwuid returns storage that a later account lookup may overwrite, so both texts are copied
    // before GetSearchRoot runs.
    const std::string userName = user->pw_name;
    const std::string userHome = user->pw_dir;
    struct Case {
        std::string typed;
        std::string searched;
    };
    // A bare "~" follows HOME, while "~name" takes the folder from the account database. ".." is
    // folded although no Music folder was created in the temporary home. An unknown user's
    // "~name", or a "~" further along, stays an ordinary folder name.
    const Case cases[] = {
        {"~", home.path()},
        {"~/", home.path() + "/"},
        {"~/Music", home.path() + "/Music"},
        {"~/Music/../Films", home.path() + "/Films"},
        {"~" + userName + "/Music", userHome + "/Music"},
        {"~" + userName, userHome},
        {"~no-such-user-of-tarnwick/Music", elsewhere.path() + "/~no-such-user-of-tarnwick/Music"},
        {"Music/~", elsewhere.path() + "/Music/~"},
        {"/srv/~/Music", "/srv/~/Music"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(GetSearchRoot(c.typed.c_str())), c.searched) << c.typed;
}

TEST(LongNameSearch, EachRealFolderIsEnteredOnce)
{
    // Every tree holds one long-named file in each real folder: listed once, whatever links lead
    // back to its folder.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // where, pointing at
        std::size_t files;
    };
    const Case cases[] = {
        {"two links to the parent", {{"a/up1", ".."}, {"a/up2", ".."}}, 3},
        {"a link to its own folder", {{"a/self", "."}}, 3},
        {"a link three levels up", {{"a/b/c/top", "../../.."}}, 3},
        {"a link to a sibling is searched once", {{"a/to-b", "../b"}}, 3},
        {"a link through /proc back to the tree", {{"a/b/c/root", "/proc/self/cwd"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.AddFile("a long file name.txt");
        tree.AddFile("a/a long file name.txt");
        tree.AddFile("b/a long file name.txt");
        tree.AddFolder("a/b/c");
        for (const auto& [where, target] : c.links)
            ASSERT_EQ(symlink(target.c_str(), tree.path(where).c_str()), 0);
        // /proc/self/cwd resolves to the current folder, so the case that links through it leads
        // back to this tree only after this call.
        ASSERT_EQ(chdir(tree.path().c_str()), 0);
        const auto found = Search(tree.path(), 5);
        // The count catches a folder entered again under another path, such as b through a/to-b,
        // where the folder texts would differ. The loops below catch the same text reported twice.
        EXPECT_EQ(found.size(), c.files);
        for (std::size_t i = 0; i < found.size(); ++i)
            for (std::size_t j = i + 1; j < found.size(); ++j)
                EXPECT_NE(found[i].folder, found[j].folder) << "listed twice: " << found[i].folder;
    }
}

TEST(LongNameSearch, RowsCarryTheIdentityOfTheFolderListed)
{
    TempTree tree;
    tree.AddFile("one/a long file name.txt");
    tree.AddFile("two/a long file name.txt");
    CCollector collector;
    SearchFolderTree(tree.path().c_str(), 5, collector);
    ASSERT_EQ(collector.found.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        struct stat status {};
        ASSERT_EQ(stat(collector.found[i].folder.c_str(), &status), 0);
        // The inode is read from the identifier's first eight bytes, in the machine's own byte
        // order; memcpy avoids any demand on the array's alignment.
        ULONGLONG inode = 0;
        std::memcpy(&inode, collector.folderIds[i].FileId.Identifier, sizeof inode);
        EXPECT_EQ(collector.folderIds[i].VolumeSerialNumber, ULONGLONG(status.st_dev));
        EXPECT_EQ(inode, ULONGLONG(status.st_ino));
    }
}

TEST(LongNameSearch, TheDeepestTreeIsWalkedToTheBottom)
{
    // One-byte folders, as deep as the path bound allows: the walk's frames must all fit.
    TempTree tree;
    std::string relative;
    // Each level is made and opened relative to its parent's descriptor, so the kernel resolves
    // just "d" each time, however long the full path has grown.
    int folder = open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Room is kept for one more "/d" (2), a slash (1) and the file name "a long name!" (12), so
    // the file still fits within the bound after the folder is added.
    while (tree.path(relative).size() + 2 + 1 + 12 <= std::size_t(MAX_PATH - 1)) {
        ASSERT_EQ(mkdirat(folder, "d", 0755), 0);
        const int inner = openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The parent can be closed once the child is open, so the loop never holds more than two
        // descriptors.
        close(folder);
        folder = inner;
        relative += relative.empty() ? "d" : "/d";
    }
    close(folder);
    tree.AddFile(relative + "/a long name!", "bottom");
    ASSERT_EQ(tree.path(relative + "/a long name!").size(), std::size_t(MAX_PATH - 1));

    const auto found = Search(tree.path(), 5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, tree.path(relative) + "/");
}

// The kernel's own file systems hold nothing a person named, and /proc/PID/cwd leads from them
// into every other process's folders and mounts: a walk from a real folder does not enter them,
// while one started in them searches them as asked.
TEST(LongNameSearch, EntersTheKernelsOwnFileSystemsOnlyWhenStartedInOne)
{
    TempTree tree;
    tree.AddFile("a long file name");
    ASSERT_EQ(symlink("/proc", tree.path("proc").c_str()), 0);
    ASSERT_EQ(symlink("/sys", tree.path("sys").c_str()), 0);
    tree.AddFolder("sub");
    // This link sits one level down, so the rule must hold below the starting folder as well as
    // directly in it.
    ASSERT_EQ(symlink("/proc/self", tree.path("sub/self").c_str()), 0);
    // The link names are all shorter than the limit and could not be rows themselves; any extra
    // row would come from inside a kernel file system.
    EXPECT_EQ(Search(tree.path(), 10), (std::vector<Found>{{"a long file name", 16, tree.path() + "/"}}));

    const auto found = Search("/proc/sys/kernel", 20);
    EXPECT_FALSE(found.empty()) << "a search of /proc/sys/kernel found no long name";
    // rfind from position 0 can match only at the very start, so this is a prefix test: no row may
    // come from outside the starting folder.
    for (const Found& file : found)
        EXPECT_EQ(file.folder.rfind("/proc/sys/kernel/", 0), 0u) << file.folder << file.name;
}
