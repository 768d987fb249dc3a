/*
 * Runs CFileFind against real folders that a TempTree builds on disk and checks the names,
 * absolute paths, folder text and flags it reports. Where the whole listing matters, a test
 * collects it with Walk and looks entries up by name with Named, so the order in which the file
 * system lists them plays no part. Where the state between calls matters, such as after the last
 * entry or after a failed search, a test drives a finder of its own.
 */
#include "platform/mfc/filefind.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using tarnwick::test::TempTree;

namespace {

// One listed entry, copied out of the finder. The defaulted comparison covers all four fields, so
// one EXPECT_EQ checks name, path and both flags.
struct Entry {
    std::string name;
    std::string path;
    bool directory;
    bool dots;
    bool operator==(const Entry&) const = default;
};

// The listing as the search walks it: FindNextFile fetches an entry and tells whether more follow.
std::vector<Entry> Walk(const char* pattern)
{
    std::vector<Entry> entries;
    CFileFind finder;
    // A search that fails gives an empty vector, so callers check the size or the pointer from
    // Named.
    if (!finder.FindFile(pattern))
        return entries;
    BOOL more;
    do {
        // FindNextFile has to run before the getters, and it returns FALSE together with the last
        // entry. The entry is therefore stored before the result is tested: with a single match
        // the first call returns FALSE and the loop still records it.
        more = finder.FindNextFile();
        entries.push_back({std::string(finder.GetFileName()), std::string(finder.GetFilePath()),
                           finder.IsDirectory() != FALSE, finder.IsDots() != FALSE});
        EXPECT_EQ(finder.GetFileName(), finder.GetFileNameText());
    } while (more);
    finder.Close();
    return entries;
}

// The pointer leads into the caller's vector and is good only while that vector lives unchanged; a
// name that is not listed gives nullptr.
const Entry* Named(const std::vector<Entry>& entries, const std::string& name)
{
    for (const auto& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace

TEST(CFileFind, TheLastEntryStaysCurrentAfterFindNextFileSaysSo)
{
    TempTree tree;
    tree.AddFile("only.txt");
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((tree.path() + "/only.txt").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "only.txt");
    EXPECT_STREQ(finder.GetFileNameText(), "only.txt");
    EXPECT_EQ(finder.GetFilePath(), (tree.path() + "/only.txt").c_str());
    EXPECT_FALSE(finder.IsDirectory());
    EXPECT_FALSE(finder.FindNextFile());
}

TEST(CFileFind, ListsDotsHiddenEntriesFoldersAndLinks)
{
    TempTree tree;
    tree.AddFile("a file.txt");
    tree.AddFile(".hidden file");
    tree.AddFolder("sub");
    // The target is relative to the link's own folder, so the link leads to the folder beside it
    // and is expected to count as a directory.
    ASSERT_EQ(symlink("sub", tree.path("link").c_str()), 0);

    const auto entries = Walk((tree.path() + "/*").c_str());
    // Two dot entries, two files, one folder and one link.
    ASSERT_EQ(entries.size(), 6u);
    const std::string root = tree.path();
    EXPECT_EQ(*Named(entries, "."), (Entry{".", root + "/.", true, true}));
    EXPECT_EQ(*Named(entries, ".."), (Entry{"..", root + "/..", true, true}));
    EXPECT_EQ(*Named(entries, "a file.txt"), (Entry{"a file.txt", root + "/a file.txt", false, false}));
    EXPECT_EQ(*Named(entries, ".hidden file"), (Entry{".hidden file", root + "/.hidden file", false, false}));
    EXPECT_EQ(*Named(entries, "sub"), (Entry{"sub", root + "/sub", true, false}));
    EXPECT_EQ(*Named(entries, "link"), (Entry{"link", root + "/link", true, false}));
}

TEST(CFileFind, RelativeTextsGiveAbsolutePaths)
{
    TempTree tree;
    tree.AddFile("sub/inner/deep.txt");
    // The patterns below are relative to this folder, so "..\\sub\\inner\\*" climbs out of it and
    // comes back in.
    ASSERT_EQ(chdir(tree.path("sub").c_str()), 0);
    // Either slash, a leading dot, a doubled separator and a step to the parent must all resolve
    // to the same absolute path.
    for (const char* pattern : {"inner\\*", "inner/*", ".\\inner\\\\*", "..\\sub\\inner\\*"}) {
        SCOPED_TRACE(pattern);
        const auto entries = Walk(pattern);
        const Entry* deep = Named(entries, "deep.txt");
        ASSERT_NE(deep, nullptr);
        EXPECT_EQ(deep->path, tree.path() + "/sub/inner/deep.txt");
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(pattern));
        EXPECT_EQ(std::string(finder.GetFolderText()), tree.path() + "/sub/inner/");
    }
}

TEST(CFileFind, FailsWithoutAListing)
{
    TempTree tree;
    // The folder name alone has MAX_PATH characters, so the pattern is over that limit whatever
    // the tree's path is.
    const std::string overLong = tree.path() + "/" + std::string(MAX_PATH, 'x') + "/*";
    for (const std::string& pattern : {tree.path("missing") + "/*", overLong}) {
        CFileFind finder;
        EXPECT_FALSE(finder.FindFile(pattern.c_str()));
        EXPECT_FALSE(finder.FindNextFile());
        EXPECT_EQ(finder.GetFilePath(), "");
        EXPECT_STREQ(finder.GetFolderText(), "");
    }
}

// On a POSIX file system a backslash may be part of a name, although a pattern may also use it as
// a separator. These folders exist under such names, so the names must not be split.
TEST(CFileFind, NamesHoldingBackslashesStayWhole)
{
    TempTree tree;
    tree.AddFile("\\/inside.txt");
    tree.AddFile("a\\b/inside.txt");
    tree.AddFile("a\\b.txt");
    for (const std::string folder : {"\\", "a\\b"}) {
        SCOPED_TRACE(folder);
        const auto entries = Walk((tree.path(folder) + "/*").c_str());
        const Entry* inside = Named(entries, "inside.txt");
        ASSERT_NE(inside, nullptr);
        EXPECT_EQ(inside->path, tree.path(folder) + "/inside.txt");
    }
    const auto entries = Walk((tree.path() + "/*").c_str());
    ASSERT_NE(Named(entries, "a\\b.txt"), nullptr);
    EXPECT_EQ(Named(entries, "a\\b.txt")->path, tree.path() + "/a\\b.txt");

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((tree.path("\\") + "/*").c_str()));
    FILE_ID_INFO id{};
    ASSERT_TRUE(finder.GetFolderId(&id));
    struct stat status {};
    ASSERT_EQ(stat(tree.path("\\").c_str(), &status), 0);
    EXPECT_EQ(id.VolumeSerialNumber, ULONGLONG(status.st_dev));
}

TEST(CFileFind, RootEntriesHaveOneSeparator)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("/*"));
    // Any entry of the root will do, since its path is compared with the name from the same
    // finder; the root's own slash must not be doubled.
    finder.FindNextFile();
    EXPECT_EQ(std::string(finder.GetFilePath()), "/" + std::string(finder.GetFileName()));
    EXPECT_STREQ(finder.GetFolderText(), "/");
}
