#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/readahead.h"
#include "tests/support/TempTree.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using tarnwick::test::TempTree;

namespace {

using Listings = std::map<std::string, std::vector<std::string>>;

// Walks as a search does: each real folder is listed from its parent's listing as soon as that
// reaches it, except those named `skipped`, and its handle names that very folder. Once the
// first subfolder is open, `onDescending` runs, once.
void Walk(const std::string& folder, Listings& listings, std::function<void()>& onDescending,
          const std::string& skipped = {}, HANDLE parent = INVALID_HANDLE_VALUE)
{
    WIN32_FIND_DATAA data;
    HANDLE find = parent == INVALID_HANDLE_VALUE
                      ? FindFirstFileA((folder + "/*").c_str(), &data)
                      : tarnwick::FindFirstFileInFolder(parent, std::filesystem::path(folder).filename().c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << folder;
    FILE_ID_INFO id{};
    struct stat status {};
    ASSERT_TRUE(GetFileInformationByHandleEx(find, FileIdInfo, &id, sizeof id));
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    const FILE_ID_INFO expectedId = tarnwick::FileIdOf(status.st_dev, status.st_ino);
    EXPECT_EQ(std::memcmp(&id, &expectedId, sizeof id), 0) << "another folder's identity: " << folder;
    if (onDescending && !listings.empty())
        std::exchange(onDescending, nullptr)();
    std::vector<std::string>& names = listings[folder];
    do {
        const std::string name = data.cFileName;
        names.push_back(name);
        const bool realFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (!realFolder || name == "." || name == ".." || name == skipped)
            continue;
        Walk(folder + "/" + name, listings, onDescending, skipped, find);
    } while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES) << folder;
    EXPECT_TRUE(FindClose(find));
}

// The tests below read ahead on a local disk too, where a walk otherwise reads its own listings.
class ReadingAheadAlways {
public:
    ReadingAheadAlways() { tarnwick::SetReadingAhead(tarnwick::ReadAhead::Always); }
    ~ReadingAheadAlways() { tarnwick::SetReadingAhead(tarnwick::ReadAhead::WhereSlow); }
};

std::size_t Threads()
{
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

std::size_t OpenDescriptors()
{
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Wide and deep, with a folder of more entries than are read ahead, an empty one, and links.
void AddTree(const TempTree& tree)
{
    for (int top = 0; top < 6; ++top) {
        for (int mid = 0; mid < 12; ++mid) {
            const std::string folder = "top" + std::to_string(top) + "/mid" + std::to_string(mid);
            for (int file = 0; file < 5; ++file)
                tree.AddFile(folder + "/file" + std::to_string(file) + ".txt");
            tree.AddFile(folder + "/deep/deeper/last.txt");
            tree.AddFile(folder + "/deep/of top" + std::to_string(top) + " mid" + std::to_string(mid));
        }
    }
    for (int file = 0; file < 800; ++file)
        tree.AddFile("top2/big/" + std::to_string(file) + std::string(150, 'n'));
    tree.AddFolder("top3/empty");
    ASSERT_EQ(symlink("../top1", tree.path("top4/link to top1").c_str()), 0);
    ASSERT_EQ(symlink("missing", tree.path("top4/dangling").c_str()), 0);
}

} // namespace

// Folders read ahead while the walk is elsewhere give exactly what listing them then would:
// every name, in the same order, the largest folder's rest read when the walk reaches it. A
// folder the walk passes by is not taken for another of the same name.
TEST(ReadAhead, AWalkListsEveryFolderAsItsOwnListingWould)
{
    ReadingAheadAlways always;
    TempTree tree;
    AddTree(tree);
    struct Case {
        const char* name;
        bool readAheadFirst; // the walk waits for the reader before it descends
        std::string skipped;
    };
    const Case cases[] = {
        {"racing the reader", false, ""},
        {"after the reader", true, ""},
        {"passing folders by", true, "mid3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t descriptors = OpenDescriptors();
        Listings walked;
        std::function<void()> onDescending;
        if (c.readAheadFirst)
            onDescending = tarnwick::WaitForReadingAhead;
        Walk(tree.path(), walked, onDescending, c.skipped);

        Listings expected;
        expected[tree.path()] = tarnwick::test::FolderNames(tree.path());
        for (auto entry = std::filesystem::recursive_directory_iterator(tree.root());
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            if (entry->path().filename() == c.skipped)
                entry.disable_recursion_pending();
            else if (entry->is_directory() && !entry->is_symlink())
                expected[entry->path().string()] = tarnwick::test::FolderNames(entry->path().string());
        }
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// A walk that stops part of the way leaves no folder open that the reader opened ahead of it,
// and the next walk reads ahead again.
TEST(ReadAhead, AWalkEndedEarlyLeavesNoFolderOpen)
{
    ReadingAheadAlways always;
    TempTree tree;
    AddTree(tree);
    const std::size_t descriptors = OpenDescriptors();

    WIN32_FIND_DATAA data;
    HANDLE root = FindFirstFileA((tree.path() + "/*").c_str(), &data);
    ASSERT_NE(root, INVALID_HANDLE_VALUE);
    HANDLE top = tarnwick::FindFirstFileInFolder(root, "top0", &data);
    ASSERT_NE(top, INVALID_HANDLE_VALUE);
    tarnwick::WaitForReadingAhead();
    EXPECT_GT(OpenDescriptors(), descriptors + 2) << "nothing was read ahead";
    EXPECT_TRUE(FindClose(top));
    EXPECT_TRUE(FindClose(root));
    EXPECT_EQ(OpenDescriptors(), descriptors);

    Listings walked;
    std::function<void()> onDescending = tarnwick::WaitForReadingAhead;
    Walk(tree.path(), walked, onDescending);
    EXPECT_EQ(walked[tree.path("top2/big")], tarnwick::test::FolderNames(tree.path("top2/big")));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// Reading ahead begins where the walk first goes down, and the folder it goes into is the one
// it lists next: were it queued after its later siblings, it and everything in it would be read
// last, and the walk would wait on each. The walk is a name ahead of the folder it opens, as
// CFileFind is. Whether the folder inside was read ahead shows once it is removed: a listing
// read before still lists it.
TEST(ReadAhead, TheFolderAWalkGoesIntoFirstIsReadAheadFirst)
{
    ReadingAheadAlways always;
    TempTree tree;
    // More subfolders, each with one inside, than one reader keeps out at once.
    for (int folder = 0; folder < 150; ++folder)
        tree.AddFolder("f" + std::to_string(folder) + "/inner");

    WIN32_FIND_DATAA data;
    HANDLE root = FindFirstFileA((tree.path() + "/*").c_str(), &data);
    ASSERT_NE(root, INVALID_HANDLE_VALUE);
    std::string first;
    do {
        if (data.cFileName[0] != '.')
            first = data.cFileName;
    } while (first.empty() && FindNextFileA(root, &data));
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(FindNextFileA(root, &data));

    HANDLE folder = tarnwick::FindFirstFileInFolder(root, first.c_str(), &data);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    tarnwick::WaitForReadingAhead();
    ASSERT_EQ(rmdir(tree.path(first + "/inner").c_str()), 0);
    while (std::string(data.cFileName) != "inner")
        ASSERT_TRUE(FindNextFileA(folder, &data));
    HANDLE inner = tarnwick::FindFirstFileInFolder(folder, "inner", &data);
    EXPECT_NE(inner, INVALID_HANDLE_VALUE) << "the folder inside was not read ahead";
    for (HANDLE find : {inner, folder, root})
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
}

// A subfolder the reader could not open fails to list with the reason the open gave.
TEST(ReadAhead, ASubfolderThatCannotBeOpenedFailsAsItWould)
{
    ReadingAheadAlways always;
    TempTree tree;
    tree.AddFile("open/inside.txt");
    for (int folder = 0; folder < 4; ++folder) {
        const std::string name = "locked" + std::to_string(folder);
        tree.AddFile(name + "/inside.txt");
        ASSERT_EQ(chmod(tree.path(name).c_str(), 0311), 0);
    }
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);

    // Root reads every folder, so the walk runs as an ordinary user. The first subfolder it
    // meets sets the reader on the rest, and the walk waits for it.
    const int status = tarnwick::test::RunUnprivileged([&] {
        WIN32_FIND_DATAA data;
        HANDLE root = FindFirstFileA((tree.path() + "/*").c_str(), &data);
        if (root == INVALID_HANDLE_VALUE)
            return 1;
        int result = 0;
        bool first = true;
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                continue;
            WIN32_FIND_DATAA inner;
            HANDLE listing = tarnwick::FindFirstFileInFolder(root, name.c_str(), &inner);
            const DWORD error = GetLastError();
            if (first)
                tarnwick::WaitForReadingAhead();
            first = false;
            if (listing != INVALID_HANDLE_VALUE)
                FindClose(listing);
            const bool locked = name != "open";
            if (locked != (listing == INVALID_HANDLE_VALUE) || (locked && error != ERROR_ACCESS_DENIED))
                result = 2;
        } while (FindNextFileA(root, &data));
        FindClose(root);
        return result;
    });
    EXPECT_EQ(status, 0);
}

// A process short of descriptors still lists every folder: the reader waits instead of failing
// a folder, and gives back what it holds when the walk itself runs short, as it does to enter a
// link, which is never read ahead.
TEST(ReadAhead, AWalkShortOfDescriptorsListsEveryFolder)
{
    ReadingAheadAlways always;
    TempTree tree;
    for (int folder = 0; folder < 30; ++folder)
        for (int inner = 0; inner < 10; ++inner)
            tree.AddFile("f" + std::to_string(folder) + "/s" + std::to_string(inner) + "/file.txt");
    tree.AddFolder("links");
    ASSERT_EQ(symlink("../f7", tree.path("links/to f7").c_str()), 0);
    Listings expected;
    expected[tree.path()] = tarnwick::test::FolderNames(tree.path());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root()))
        if (entry.is_directory() && !entry.is_symlink())
            expected[entry.path().string()] = tarnwick::test::FolderNames(entry.path().string());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for the walk's own few folders, far less than the reader would hold.
        const rlim_t limit = OpenDescriptors() + 12;
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_NOFILE, &bound) != 0)
            _exit(125);
        Listings walked;
        std::function<void()> onDescending = tarnwick::WaitForReadingAhead;
        Walk(tree.path(), walked, onDescending);
        if (walked != expected)
            _exit(1);

        WIN32_FIND_DATAA data;
        HANDLE root = FindFirstFileA((tree.path() + "/*").c_str(), &data);
        HANDLE links = tarnwick::FindFirstFileInFolder(root, "links", &data);
        tarnwick::WaitForReadingAhead();
        HANDLE link = tarnwick::FindFirstFileInFolder(links, "to f7", &data);
        const bool listed = root != INVALID_HANDLE_VALUE && links != INVALID_HANDLE_VALUE && link != INVALID_HANDLE_VALUE;
        for (HANDLE find : {link, links, root})
            FindClose(find);
        _exit(listed ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// On a local disk, where listings come at once, a walk reads its own: no thread is started to
// read for it, and it lists exactly what reading ahead lists. The thread that closes the
// folders of a walk of many ends with the walk, and leaves none of them open.
TEST(ReadAhead, OnALocalDiskAWalkReadsItsOwnListings)
{
    TempTree tree;
    AddTree(tree);
    const std::size_t threads = Threads();
    const std::size_t descriptors = OpenDescriptors();
    Listings walked;
    std::size_t threadsInside = 0;
    std::function<void()> onDescending = [&] { threadsInside = Threads(); };
    Walk(tree.path(), walked, onDescending);
    EXPECT_EQ(threadsInside, threads);
    EXPECT_EQ(Threads(), threads);
    EXPECT_EQ(OpenDescriptors(), descriptors);

    Listings readAhead;
    ReadingAheadAlways always;
    std::function<void()> waitForReader = tarnwick::WaitForReadingAhead;
    Walk(tree.path(), readAhead, waitForReader);
    EXPECT_EQ(walked, readAhead);
}

// A leaf read ahead holds no folder open while it waits for the walk, as a server answers
// slowly while a client holds many of its folders open; yet its handle still reaches the very
// folder it listed, opened again for a call that needs it, and never one put in its place.
TEST(ReadAhead, ALeafReadAheadHoldsNoFolderOpenAndItsHandleStillReachesIt)
{
    ReadingAheadAlways always;
    struct Case {
        const char* name;
        bool replaced; // another folder takes the leaf's name before the handle call
    };
    const Case cases[] = {{"the folder listed", false}, {"a folder put in its place", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        for (int leaf = 0; leaf < 20; ++leaf)
            tree.AddFile("leaf" + std::to_string(leaf) + "/old.txt");
        const std::size_t descriptors = OpenDescriptors();

        WIN32_FIND_DATAA data;
        HANDLE root = FindFirstFileA((tree.path() + "/*").c_str(), &data);
        ASSERT_NE(root, INVALID_HANDLE_VALUE);
        std::vector<std::string> leaves;
        do {
            if (data.cFileName[0] != '.')
                leaves.push_back(data.cFileName);
        } while (leaves.size() < 2 && FindNextFileA(root, &data));
        ASSERT_EQ(leaves.size(), 2u);
        HANDLE first = tarnwick::FindFirstFileInFolder(root, leaves[0].c_str(), &data);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        tarnwick::WaitForReadingAhead();
        // The root's and the first leaf's, and none of the other leaves read ahead.
        EXPECT_LE(OpenDescriptors(), descriptors + 2);
        FindClose(first);

        HANDLE second = tarnwick::FindFirstFileInFolder(root, leaves[1].c_str(), &data);
        ASSERT_NE(second, INVALID_HANDLE_VALUE);
        if (c.replaced) {
            ASSERT_EQ(rename(tree.path(leaves[1]).c_str(), tree.path("moved").c_str()), 0);
            tree.AddFile(leaves[1] + "/old.txt");
        }
        // The folder listed may have been reached where it went, or the call refused.
        const BOOL renamed = MoveFileInFolderA(second, "old.txt", "new.txt");
        if (c.replaced) {
            EXPECT_TRUE(std::filesystem::exists(tree.path(leaves[1] + "/old.txt")));
            EXPECT_EQ(std::filesystem::exists(tree.path("moved/new.txt")), renamed == TRUE);
        } else {
            EXPECT_TRUE(renamed);
            EXPECT_TRUE(std::filesystem::exists(tree.path(leaves[1] + "/new.txt")));
        }
        FindClose(second);
        FindClose(root);
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}
