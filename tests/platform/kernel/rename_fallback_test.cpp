// Renames on file systems that refuse RENAME_NOREPLACE, hard links or the unlink that follows
// one. The calls are refused through the linker's wraps of renameat2, linkat, unlinkat and
// renameat (see CMakeLists.txt), so each case runs on real files in a temporary folder; and once
// on a FUSE mount that refuses them itself. The wraps of openat, mkdirat and fstatat let another
// program act on the new name in the moment the layer first touches it.

#include "platform/kernel/files.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"
#include "tests/support/StallMount.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The errno each wrapped call fails with, 0 to let it through. The unlink is refused once, so
// that the rename's own undo still runs.
struct Refusals {
    // Applies only to calls that pass RENAME_NOREPLACE; renameat2 with other flags still reaches
    // the real call.
    int renameNoReplace = 0;
    int link = 0;
    int unlinkOnce = 0;
    int plainRename = 0;
    bool plainRenameKeepsTaken = false; // a plain rename onto an existing entry fails with EEXIST
};

// Shared by the wraps below, which read it on each call. A test fills it just before the rename
// and clears it right after, so that setting up, reading back and removing the temporary tree run
// on calls that work.
Refusals g_refusals;

// What another program does with the new name while the layer renames onto it.
enum class Intruder { None, WritesAFile, RenamesItsFileOnto, MakesAFolder, WritesAFileInsideIt };

// One planned intrusion. It is armed by setting `what` and disarmed by the first wrapped call that
// touches the new name.
struct Intrusion {
    Intruder what = Intruder::None;
    std::string newPath;    // the name both want
    std::string theirsPath; // the file it renames onto that name
    // Stays false when the intruder never got its turn or when its own call failed, so the test
    // can tell which side got the name.
    bool succeeded = false;
};

Intrusion g_intrusion;

// Accepts the bare name, as used relative to an open folder, and a full path ending in it.
// "/tmp/x/new" matches, while "renew" and "/tmp/x/new/theirs" do not.
bool IsNewName(const char* name)
{
    const std::string_view text(name);
    return text == "new" || text.ends_with("/new");
}

} // namespace

extern "C" {

// With the linker's --wrap option, __real_ names reach the C library's own functions. The intruder
// uses them so that its calls are neither refused nor taken for the layer's, which would set off
// Intrude again.
int __real_openat(int, const char*, int, ...);
int __real_mkdirat(int, const char*, mode_t);
int __real_renameat(int, const char*, int, const char*);

} // extern "C"

namespace {

// Called by the wraps after the real call has returned, so the intruder finds whatever that call
// left at the new name and the layer goes on with a result that may already be out of date.
void Intrude(const char* name)
{
    if (g_intrusion.what == Intruder::None || !IsNewName(name))
        return;
    // Disarmed before acting, so the intruder strikes once per rename however often the layer
    // touches the name.
    const Intruder what = std::exchange(g_intrusion.what, Intruder::None);
    switch (what) {
    case Intruder::None: break;
    case Intruder::WritesAFile: {
        // Without O_EXCL this also opens and empties a file already at the name, as an ordinary
        // program saving its file would. If a folder is there the open fails, and the intruder has
        // lost.
        const int file = __real_openat(AT_FDCWD, g_intrusion.newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // 13 is the length of "their content"; a short write counts as a failure.
        g_intrusion.succeeded = file >= 0 && write(file, "their content", 13) == 13;
        if (file >= 0)
            close(file);
        break;
    }
    case Intruder::RenamesItsFileOnto:
        // A plain rename replaces a file at the new name but fails on a folder there, since a file
        // cannot replace a folder.
        g_intrusion.succeeded = __real_renameat(AT_FDCWD, g_intrusion.theirsPath.c_str(), AT_FDCWD, g_intrusion.newPath.c_str()) == 0;
        break;
    case Intruder::MakesAFolder: g_intrusion.succeeded = __real_mkdirat(AT_FDCWD, g_intrusion.newPath.c_str(), 0755) == 0; break;
    case Intruder::WritesAFileInsideIt: {
        const std::string inside = g_intrusion.newPath + "/theirs";
        // Works only if a folder is already at the new name when the intruder strikes; with
        // nothing or a file there the open fails and `succeeded` stays false.
        const int file = __real_openat(AT_FDCWD, inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        g_intrusion.succeeded = file >= 0 && write(file, "their content", 13) == 13;
        if (file >= 0)
            close(file);
        break;
    }
    }
}

} // namespace

extern "C" {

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

// Removing a folder comes through here too, with AT_REMOVEDIR in the flags, and would use up the
// one refusal just as removing a file does.
int __wrap_unlinkat(int folder, const char* name, int flags)
{
    if (g_refusals.unlinkOnce != 0) {
        errno = g_refusals.unlinkOnce;
        // Cleared before returning, so the next unlink goes through. With EACCES set, the first
        // call fails with EACCES and the second reaches the real unlinkat.
        g_refusals.unlinkOnce = 0;
        return -1;
    }
    return __real_unlinkat(folder, name, flags);
}

int __real_fstatat(int, const char*, struct stat*, int);

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (g_refusals.plainRename != 0) {
        errno = g_refusals.plainRename;
        return -1;
    }
    struct stat taken {};
    // Imitates a file system whose plain rename keeps an existing entry. The real fstatat is used
    // so that the check itself does not wake the intruder, and links are not followed, so a
    // dangling link counts as taken.
    if (g_refusals.plainRenameKeepsTaken && __real_fstatat(toFolder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return __real_renameat(fromFolder, from, toFolder, to);
}

int __wrap_openat(int folder, const char* name, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    const int result = __real_openat(folder, name, flags, mode);
    // The intruder's calls may change errno, so the value the real call left is put back for the
    // layer, which may choose its next step by it.
    const int error = errno;
    Intrude(name);
    errno = error;
    return result;
}

int __wrap_mkdirat(int folder, const char* name, mode_t mode)
{
    const int result = __real_mkdirat(folder, name, mode);
    const int error = errno;
    Intrude(name);
    errno = error;
    return result;
}

// The status is read before the intruder acts: the layer can be told that the name is free and
// find it taken at its next call.
int __wrap_fstatat(int folder, const char* name, struct stat* status, int flags)
{
    const int result = __real_fstatat(folder, name, status, flags);
    const int error = errno;
    Intrude(name);
    errno = error;
    return result;
}

} // extern "C"

namespace {

using tarnwick::test::TempTree;

// Every entry of a folder with its content, or a mark for a folder and what it holds.
std::map<std::string, std::string> Entries(const std::filesystem::path& folder)
{
    // A sorted map makes two snapshots comparable whatever order the folder is listed in. A folder
    // "old" holding "inside" gives old -> "<folder> inside=inner content"; an empty one gives just
    // "<folder>".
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
            // A file that cannot be opened appears with empty content instead of being left out,
            // so its name still counts in the comparison.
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

// Renames by bare names relative to a folder handle, where the other two calls pass full paths.
BOOL RenameInOpenedFolder(const TempTree& tree)
{
    // Win32 opens a folder through CreateFileA only with FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE folder = CreateFileA(tree.path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return FALSE;
    const BOOL renamed = MoveFileInFolderA(folder, "old", "new");
    // Kept across CloseHandle, which may set the last error itself; the tests check the error of
    // the rename.
    const DWORD error = GetLastError();
    CloseHandle(folder);
    SetLastError(error);
    return renamed;
}

// MoveFileExA gets flags of 0, so without MOVEFILE_REPLACE_EXISTING it must refuse a taken name
// just as MoveFileA does.
const Call kCalls[] = {
    {"MoveFileA", [](const TempTree& tree) { return MoveFileA(tree.path("old").c_str(), tree.path("new").c_str()); }},
    {"MoveFileExA", [](const TempTree& tree) { return MoveFileExA(tree.path("old").c_str(), tree.path("new").c_str(), 0); }},
    {"MoveFileInFolderA", RenameInOpenedFolder},
};

// Errors that tell a caller the flag or the call is not supported, as opposed to a rename that was
// tried and failed. Each one is run with every call and every case.
const int kRenameRefusals[] = {EINVAL, ENOSYS, EOPNOTSUPP};

enum class Old { File, Folder };
// What is at the new name beforehand. Two of these are traps for a plain rename: it silently
// replaces an empty folder with a folder, and when both names are links of one file it reports
// success and leaves both in place.
enum class New { Free, File, EmptyFolder, LinkOfOld };

// The three int fields are errno values handed to Refusals, with 0 letting the call through.
struct Case {
    const char* what;
    Old old;
    New taken;
    int link;
    int unlinkOnce;
    int plainRename;
    DWORD error; // ERROR_SUCCESS when the rename is done
    bool plainRenameKeepsTaken = false;
};

// Must run before g_refusals is set. LinkOfOld goes only with Old::File, as folders cannot be hard
// linked. The ASSERT in it ends this function alone, not the test that called it.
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

// Compares the whole folder before and after each rename. A success may only move the entry from
// "old" to "new"; a failure must leave everything as it was, and a leftover helper entry of any
// name breaks the equality.
TEST(RenameWhereReplacingCannotBeRefused, NeverReplacesNeverLosesAndLeavesNothingBehind)
{
    // In the two "cannot be unlinked" cases the link at "new" can be made but removing "old" is
    // refused, so the expected unchanged folder means that "new" has to be removed again.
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
        {"a folder, the plain rename refused", Old::Folder, New::Free, 0, 0, EACCES, ERROR_ACCESS_DENIED},
        {"no links, the plain rename never replaces", Old::File, New::Free, EPERM, 0, 0, ERROR_SUCCESS, true},
        {"a folder, the plain rename never replaces", Old::Folder, New::Free, 0, 0, 0, ERROR_SUCCESS, true},
    };
    for (const Call& call : kCalls) {
        for (const int renameRefusal : kRenameRefusals) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(call.name) + ", renameat2 refused with " + std::to_string(renameRefusal) + ": " + c.what);
                TempTree tree;
                Prepare(tree, c.old, c.taken);
                const auto before = Entries(tree.root());

                // Filled by position, so the order must follow the fields of Refusals.
                g_refusals = {renameRefusal, c.link, c.unlinkOnce, c.plainRename, c.plainRenameKeepsTaken};
                SetLastError(ERROR_SUCCESS);
                const BOOL renamed = call.rename(tree);
                const DWORD error = GetLastError();
                // Cleared before the folder is read and the tree removed; an unlinkOnce not used
                // up by the rename would otherwise hit a later unlink.
                g_refusals = {};

                // The expectation starts from the snapshot: {old: "old content"} becomes {new:
                // "old content"} on success and stays as it is on failure.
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

// Where the rename can neither refuse to replace nor link, another program may take the new name
// while the layer renames onto it. Whoever takes the name first keeps it, and the other is told.
TEST(RenameWhereReplacingCannotBeRefused, ANameTakenDuringTheRenameIsNeverReplaced)
{
    struct Case {
        const char* what;
        Old old;
        Intruder intruder;
    };
    const Case cases[] = {
        {"a file; another program writes a file of that name", Old::File, Intruder::WritesAFile},
        {"a file; another program renames its file onto that name", Old::File, Intruder::RenamesItsFileOnto},
        {"a file; another program makes a folder of that name", Old::File, Intruder::MakesAFolder},
        {"a folder; another program writes a file of that name", Old::Folder, Intruder::WritesAFile},
        {"a folder; another program renames its file onto that name", Old::Folder, Intruder::RenamesItsFileOnto},
        {"a folder; another program makes a folder of that name", Old::Folder, Intruder::MakesAFolder},
        {"a folder; another program writes a file inside the name", Old::Folder, Intruder::WritesAFileInsideIt},
    };
    for (const Call& call : kCalls) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(call.name) + ": " + c.what);
            TempTree tree;
            Prepare(tree, c.old, New::Free);
            // Present in every case, though one intruder alone renames it; in the others it must
            // still be there at the end.
            tree.AddFile("theirs", "their content");
            const auto before = Entries(tree.root());

            // Refuses both the flag and hard links, leaving the layer the plain rename, which
            // cannot itself refuse to replace a file.
            g_refusals = {EINVAL, EPERM, 0, 0};
            // Also resets `succeeded` from the case before.
            g_intrusion = {c.intruder, tree.path("new"), tree.path("theirs"), false};
            SetLastError(ERROR_SUCCESS);
            const bool renamed = call.rename(tree) != FALSE;
            const DWORD error = GetLastError();
            g_refusals = {};
            // If the layer never touched the name the intruder is still armed, and would strike at
            // some later call.
            g_intrusion.what = Intruder::None;

            // Both true would mean that one overwrote the other's entry; both false, that the name
            // was refused to each.
            EXPECT_NE(renamed, g_intrusion.succeeded) << "the name must go to exactly one of the two";
            auto after = before;
            if (renamed) {
                after["new"] = after["old"];
                after.erase("old");
            } else {
                EXPECT_EQ(error, DWORD(ERROR_ALREADY_EXISTS));
            }
            if (g_intrusion.succeeded) {
                // When the intruder has won, "old" is still expected in place, next to the
                // intruder's entry at "new".
                after["new"] = c.intruder == Intruder::MakesAFolder          ? "<folder>"
                               : c.intruder == Intruder::WritesAFileInsideIt ? "<folder> theirs=their content"
                                                                             : "their content";
                // This intruder moved its file to the new name, so the old name of that file is
                // gone.
                if (c.intruder == Intruder::RenamesItsFileOnto)
                    after.erase("theirs");
            }
            EXPECT_EQ(Entries(tree.root()), after);
        }
    }
}

// Here g_refusals is clear and the wraps pass each call on, so the refusals come from the mounted
// file system.
TEST(RenameWhereReplacingCannotBeRefused, OnAFileSystemWithNeitherRenamesAFileAndRefusesATakenName)
{
    TempTree source;
    source.AddFile("old", "old content");
    source.AddFile("taken", "other content");
    source.AddFolder("folder");
    TempTree tree;
    tree.AddFolder("mnt");
    tarnwick::test::StallOptions options;
    options.plainRename = true;
    // Declared last and so destroyed first, while the source and the folder it is mounted on still
    // exist.
    tarnwick::test::StallMount mount(source.path(), tree.path("mnt"), options);
    if (!mount.Unavailable().empty())
        GTEST_SKIP() << mount.Unavailable();

    // The refused renames come first, so that the same "old" and "folder" can then be renamed to
    // free names, showing that the refusals left them usable.
    EXPECT_FALSE(MoveFileA(tree.path("mnt/old").c_str(), tree.path("mnt/taken").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(MoveFileA(tree.path("mnt/folder").c_str(), tree.path("mnt/taken").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileA(tree.path("mnt/old").c_str(), tree.path("mnt/new").c_str())) << GetLastError();
    EXPECT_TRUE(MoveFileA(tree.path("mnt/folder").c_str(), tree.path("mnt/moved folder").c_str())) << GetLastError();

    const std::map<std::string, std::string> expected = {
        {"new", "old content"}, {"taken", "other content"}, {"moved folder", "<folder>"}};
    // Read from the source folder and not through the mount, so it shows what the renames really
    // did underneath.
    EXPECT_EQ(Entries(source.root()), expected);
}
