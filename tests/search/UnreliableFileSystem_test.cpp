// Plans and renames on a file system whose calls fail part way, as a server that drops the
// connection or a disk that fails mid-read does. The layer's calls of getdents64, fstatat and statx go
// through the test's wrappers (see CMakeLists.txt).

#include "platform/base/codepage.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "search/RenamePlan.h"
#include "search/RenameRules.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace {

// Room for one or two entries of the test's names.
constexpr std::size_t kFirstRead = 64;

// Listing reads that still succeed, the first of them cut to kFirstRead; -1 lets every read through.
std::atomic<int> g_readsLeft{-1};
// A name whose identity cannot be read; empty for none.
std::string g_unreadableName;

} // namespace

extern "C" {

ssize_t __real_getdents64(int, void*, size_t);
int __real_fstatat(int, const char*, struct stat*, int);
int __real_statx(int, const char*, int, unsigned int, struct statx*);

ssize_t __wrap_getdents64(int folder, void* entries, size_t size)
{
    int left = g_readsLeft.load();
    while (left > 0 && !g_readsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    return __real_getdents64(folder, entries, left > 0 ? std::min(size, kFirstRead) : size);
}

int __wrap_fstatat(int folder, const char* name, struct stat* status, int flags)
{
    if (!g_unreadableName.empty() && g_unreadableName == name) {
        errno = EIO;
        return -1;
    }
    return __real_fstatat(folder, name, status, flags);
}

int __wrap_statx(int folder, const char* name, int flags, unsigned int mask, struct statx* status)
{
    if (!g_unreadableName.empty() && g_unreadableName == name) {
        errno = EIO;
        return -1;
    }
    return __real_statx(folder, name, flags, mask, status);
}
}

namespace {

constexpr char kLong[] = "a very long report name.txt";

} // namespace

// A listing that broke off hides the names after the break, so the plan proposes none there:
// the name it would pick may be one of them.
TEST(UnreliableFileSystem, AFolderWhoseListingBreaksOffIsNotReadForAPlan)
{
    tarnwick::ScopedCodePage page(tarnwick::CodePage::Utf8);
    tarnwick::test::TempTree tree;
    tree.AddFile(kLong, "report");
    // Each name the plan would try first, so that the one it picks from a part of the listing is taken.
    for (const char* taken : {"a very l.txt", "a ve (2).txt", "a ve (3).txt"})
        tree.AddFile(taken, "taken");
    const CString strFolder((tree.path() + "/").c_str());

    std::vector<CString> names;
    g_readsLeft = 1;
    EXPECT_FALSE(ListFolderNames(strFolder, names));
    g_readsLeft = 1;
    const CRenamePlan plan({PLANROW{strFolder, 1, kLong, CString(), CString()}}, 12);
    g_readsLeft = -1;
    EXPECT_STREQ(plan.GetRows()[0].strNewName, "");
    EXPECT_STREQ(plan.GetRows()[0].strReason, "The folder cannot be read");

    EXPECT_TRUE(ListFolderNames(strFolder, names));
    EXPECT_EQ(names.size(), 6u) << "the whole listing, dots included, once nothing breaks";
}

// The journal undoes a rename by the identity recorded with it; a rename whose file's identity
// cannot be read could never be undone, so it is not made.
TEST(UnreliableFileSystem, AFileWhoseIdentityCannotBeReadIsNotRenamed)
{
    tarnwick::test::TempTree tree;
    tree.AddFile(kLong, "report");
    struct stat status {};
    ASSERT_EQ(stat(tree.path().c_str(), &status), 0);
    const FILE_ID_INFO folderId = tarnwick::FileIdOf(status.st_dev, status.st_ino);
    const CString strFolder((tree.path() + "/").c_str());

    FILE_ID_INFO fileId{};
    g_unreadableName = kLong;
    SetLastError(ERROR_SUCCESS);
    const BOOL bRenamed = RenameInFolder(strFolder, folderId, kLong, "short.txt", &fileId);
    const DWORD dwError = GetLastError();
    g_unreadableName.clear();
    EXPECT_FALSE(bRenamed);
    EXPECT_NE(dwError, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(tree.ReadFile(kLong), "report");
    EXPECT_FALSE(tree.Exists("short.txt"));

    // Without the fault the same call renames and tells the file's identity.
    EXPECT_TRUE(RenameInFolder(strFolder, folderId, kLong, "short.txt", &fileId));
    ASSERT_EQ(stat(tree.path("short.txt").c_str(), &status), 0);
    // The volume and the inode; a birth time, where the file system keeps one, follows them.
    const FILE_ID_INFO expected = tarnwick::FileIdOf(status.st_dev, status.st_ino);
    EXPECT_EQ(fileId.VolumeSerialNumber, expected.VolumeSerialNumber);
    EXPECT_EQ(std::memcmp(fileId.FileId.Identifier, expected.FileId.Identifier, 8), 0);
}
