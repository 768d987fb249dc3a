// Renames on file systems that refuse RENAME_NOREPLACE, hard links or the unlink that follows
// one. The calls are refused through the linker's wraps of renameat2, linkat, unlinkat and
// renameat (see CMakeLists.txt), so each case runs on real files in a temporary folder; and once
// on a FUSE mount that refuses them itself.

#include "platform/kernel/files.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/StallMount.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// The errno each wrapped call fails with, 0 to let it through. The unlink is refused once, so
// that the rename's own undo still runs.
struct Refusals {
    // Applies only to calls that carry RENAME_NOREPLACE; renameat2 with other flags goes through.
    int renameNoReplace = 0;
    int link = 0;
    int unlinkOnce = 0;
    int plainRename = 0;
};

// Shared by the test and the four wraps. It stays all zero except around the call under test, so
// that preparing, listing and removing the folders reach the real functions.
Refusals g_refusals;

} // namespace

extern "C" {

// With the linker's wrap option, calls to a wrapped name go to its __wrap_ function, and the
// __real_ name reaches the original. The signatures must match the C library's.
int __real_renameat2(int, const char*, int, const char*, unsigned int);
int __real_linkat(int, const char*, int, const char*, int);
int __real_unlinkat(int, const char*, int);
int __real_renameat(int, const char*, int, const char*);

int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if (g_refusals.renameNoReplace != 0 && (flags & RENAME_NOREPLACE) != 0) {
        errno = g_refusals.renameNoReplace;
        return -1;
    }
    return __real_renameat2(fromFolder, from, toFolder, to, flags);
}

int __wrap_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (g_refusals.link != 0) {
        errno = g_refusals.link;
        return -1;
    }
    return __real_linkat(fromFolder, from, toFolder, to, flags);
}

int __wrap_unlinkat(int folder, const char* name, int flags)
{
    if (g_refusals.unlinkOnce != 0) {
        errno = g_refusals.unlinkOnce;
        // Cleared after its value is copied to errno. With EACCES set, the first unlinkat fails
        // with EACCES and the second one removes its name for real.
        g_refusals.unlinkOnce = 0;
        return -1;
    }
    return __real_unlinkat(folder, name, flags);
}

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (g_refusals.plainRename != 0) {
        errno = g_refusals.plainRename;
        return -1;
    }
    return __real_renameat(fromFolder, from, toFolder, to);
}

} // extern "C"

namespace {

using tarnwick::test::TempTree;

// Every entry of a folder with its content, or a mark for a folder and what it holds.
std::map<std::string, std::string> Entries(const std::filesystem::path& folder)
{
    // The map sorts by name, so two listings compare equal whatever order the file system gives. A
    // folder is flattened into one string by recursion: "old" holding "inside" becomes "<folder>
    // inside=inner content", so lost inner content shows too.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            const auto inner = Entries(entry.path());
            std::string held = "<folder>";
            for (const auto& [innerName, content] : inner)
                held += " " + innerName + "=" + content;
            entries[name] = held;
        } else {
            FILE* file = std::fopen(entry.path().c_str(), "rb");
            std::string content;
            char buffer[256];
            for (std::size_t got; file != nullptr && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                content.append(buffer, got);
            if (file != nullptr)
                std::fclose(file);
            entries[name] = content;
        }
    }
    return entries;
}

// The layer's calls that rename without replacing, each from "old" to "new" in one folder.
struct Call {
    const char* name;
    std::function<BOOL(const TempTree&)> rename;
};

// Opens the folder by handle and renames by bare names inside it, which gives this call the same
// shape as the path-based ones in the table. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileA
// open a folder.
BOOL RenameInOpenedFolder(const TempTree& tree)
{
    const HANDLE folder = CreateFileA(tree.path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return FALSE;
    const BOOL renamed = MoveFileInFolderA(folder, "old", "new");
    // Kept across CloseHandle, which may set an error of its own; the test reads the last error
    // after this function returns.
    const DWORD error = GetLastError();
    CloseHandle(folder);
    SetLastError(error);
    return renamed;
}

// Flags of 0 leave out MOVEFILE_REPLACE_EXISTING, so MoveFileExA must refuse a taken name just as
// the others do.
const Call kCalls[] = {
    {"MoveFileA", [](const TempTree& tree) { return MoveFileA(tree.path("old").c_str(), tree.path("new").c_str()); }},
    {"MoveFileExA", [](const TempTree& tree) { return MoveFileExA(tree.path("old").c_str(), tree.path("new").c_str(), 0); }},
    {"MoveFileInFolderA", RenameInOpenedFolder},
};

// Different errnos can mean that renaming without replacing is not offered: EINVAL for a flag the
// file system does not support, ENOSYS for a missing call. Each must lead to the same results.
const int kRenameRefusals[] = {EINVAL, ENOSYS, EOPNOTSUPP};

enum class Old { File, Folder };
// LinkOfOld makes "new" a second hard link of "old". A plain rename between two links of one file
// reports success and changes nothing, so its result alone cannot show that the name was taken.
enum class New { Free, File, EmptyFolder, LinkOfOld };

// The three int fields are errnos for the wraps, 0 meaning the call goes through.
struct Case {
    const char* what;
    Old old;
    New taken;
    int link;
    int unlinkOnce;
    int plainRename;
    DWORD error; // ERROR_SUCCESS when the rename is done
};

// The old folder is given a file, so that a move which dropped its content would show in the
// listing. This must run while nothing is refused.
void Prepare(const TempTree& tree, Old old, New taken)
{
    if (old == Old::File)
        tree.AddFile("old", "old content");
    else
        tree.AddFile("old/inside", "inner content");
    switch (taken) {
    case New::Free: break;
    case New::File: tree.AddFile("new", "other content"); break;
    case New::EmptyFolder: tree.AddFolder("new"); break;
    case New::LinkOfOld: ASSERT_EQ(link(tree.path("old").c_str(), tree.path("new").c_str()), 0); break;
    }
}

} // namespace

TEST(RenameWhereReplacingCannotBeRefused, NeverReplacesNeverLosesAndLeavesNothingBehind)
{
    // The rows separate a link that is not offered (EPERM, EOPNOTSUPP, ENOSYS), after which the
    // rename must still succeed, from one denied with EACCES, which must be reported. Folder rows
    // leave the link errno at 0 because Linux refuses hard links to folders anyway. An empty
    // folder as the taken name matters there: a plain rename of a folder would silently replace
    // it.
    const Case cases[] = {
        {"links offered, name free", Old::File, New::Free, 0, 0, 0, ERROR_SUCCESS},
        {"links offered, name taken: the link says so", Old::File, New::File, 0, 0, 0, ERROR_ALREADY_EXISTS},
        {"no links (EPERM), name free", Old::File, New::Free, EPERM, 0, 0, ERROR_SUCCESS},
        {"no links (EOPNOTSUPP), name free", Old::File, New::Free, EOPNOTSUPP, 0, 0, ERROR_SUCCESS},
        {"no links (ENOSYS), name free", Old::File, New::Free, ENOSYS, 0, 0, ERROR_SUCCESS},
        {"no links, name taken by a file", Old::File, New::File, EPERM, 0, 0, ERROR_ALREADY_EXISTS},
        {"no links, name taken by an empty folder", Old::File, New::EmptyFolder, EOPNOTSUPP, 0, 0, ERROR_ALREADY_EXISTS},
        {"no links, name is another link of the same file", Old::File, New::LinkOfOld, EPERM, 0, 0, ERROR_ALREADY_EXISTS},
        {"no links, the plain rename refused", Old::File, New::Free, EPERM, 0, EACCES, ERROR_ACCESS_DENIED},
        {"the link refused for permission", Old::File, New::Free, EACCES, 0, 0, ERROR_ACCESS_DENIED},
        {"the old name cannot be unlinked (EACCES)", Old::File, New::Free, 0, EACCES, 0, ERROR_ACCESS_DENIED},
        {"the old name cannot be unlinked (EROFS)", Old::File, New::Free, 0, EROFS, 0, ERROR_WRITE_PROTECT},
        {"a folder, name free", Old::Folder, New::Free, 0, 0, 0, ERROR_SUCCESS},
        {"a folder, name taken by an empty folder", Old::Folder, New::EmptyFolder, 0, 0, 0, ERROR_ALREADY_EXISTS},
        {"a folder, name taken by a file", Old::Folder, New::File, 0, 0, 0, ERROR_ALREADY_EXISTS},
    };
    // Three calls, three errnos and fifteen rows make 135 runs, each in a fresh folder so that no
    // run sees another's names.
    for (const Call& call : kCalls) {
        for (const int renameRefusal : kRenameRefusals) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(call.name) + ", renameat2 refused with " + std::to_string(renameRefusal) + ": " + c.what);
                TempTree tree;
                Prepare(tree, c.old, c.taken);
                const auto before = Entries(tree.root());

                g_refusals = {renameRefusal, c.link, c.unlinkOnce, c.plainRename};
                // Clears any earlier code, so that a failure which sets no error cannot pass on a
                // stale one.
                SetLastError(ERROR_SUCCESS);
                const BOOL renamed = call.rename(tree);
                const DWORD error = GetLastError();
                // Lifted before the folder is listed and removed, and after the error was read, so
                // neither step meets a refusal meant for the rename.
                g_refusals = {};

                // A refused rename must leave the listing exactly as it was. If the old name
                // cannot be unlinked and the new link stayed behind, "new" would appear as an
                // extra entry with "old content".
                auto after = before;
                if (c.error == ERROR_SUCCESS) {
                    EXPECT_TRUE(renamed);
                    after["new"] = after["old"];
                    after.erase("old");
                } else {
                    EXPECT_FALSE(renamed);
                    EXPECT_EQ(error, c.error);
                }
                EXPECT_EQ(Entries(tree.root()), after);
            }
        }
    }
}

TEST(RenameWhereReplacingCannotBeRefused, OnAFileSystemWithNeitherRenamesAFileAndRefusesATakenName)
{
    // The mount shows this folder's files, and the final listing reads them here, behind the
    // mount, to see what the renames really did.
    TempTree source;
    source.AddFile("old", "old content");
    source.AddFile("taken", "other content");
    source.AddFolder("folder");
    TempTree tree;
    tree.AddFolder("mnt");
    tarnwick::test::StallOptions options;
    options.plainRename = true;
    tarnwick::test::StallMount mount(source.path(), tree.path("mnt"), options);
    if (!mount.Unavailable().empty())
        GTEST_SKIP() << mount.Unavailable();

    // The refusals come first, while "old" and "folder" still have their names; the renames that
    // succeed then use the same two entries.
    EXPECT_FALSE(MoveFileA(tree.path("mnt/old").c_str(), tree.path("mnt/taken").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A plain rename of a folder onto a file fails with ENOTDIR, yet the caller must still be told
    // that the name exists.
    EXPECT_FALSE(MoveFileA(tree.path("mnt/folder").c_str(), tree.path("mnt/taken").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileA(tree.path("mnt/old").c_str(), tree.path("mnt/new").c_str())) << GetLastError();
    EXPECT_TRUE(MoveFileA(tree.path("mnt/folder").c_str(), tree.path("mnt/moved folder").c_str())) << GetLastError();

    // The moved folder is empty, so its mark has nothing after it, and "taken" must still hold its
    // own content.
    const std::map<std::string, std::string> expected = {
        {"new", "old content"}, {"taken", "other content"}, {"moved folder", "<folder>"}};
    EXPECT_EQ(Entries(source.root()), expected);
}
