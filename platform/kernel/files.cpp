#include "platform/kernel/files.h"

#include "platform/base/codepage.h"
#include "platform/base/linktarget.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/lasterror.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    const auto current = tarnwick::FullPath(".");
    if (!current) {
        tarnwick::FailWithErrno();
        return 0;
    }
    if (buffer == nullptr || current->size() + 1 > bufferLength)
        return DWORD(current->size() + 1);
    std::memcpy(buffer, current->c_str(), current->size() + 1);
    return DWORD(current->size());
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    const auto full = tarnwick::BoundedFullPath(pathName);
    if (!full)
        return FALSE;
    if (chdir(full->c_str()) != 0)
        return tarnwick::FailWithErrno();
    return TRUE;
}

namespace tarnwick {

bool IsAcceptableFileName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    // A name cut inside a character would show as a broken one wherever it is listed.
    if (EndsInsideCharacter(name))
        return false;
    for (const char* p = name; *p != '\0'; p += CharLength(p)) {
        if (CharLength(p) > 1)
            continue;
        const auto ch = static_cast<unsigned char>(*p);
        if (ch < 0x20 || std::strchr("<>:\"|?*\\/", ch) != nullptr)
            return false;
    }
    return true;
}

} // namespace tarnwick

namespace {

// Whether `name` in `folder` is free for `info`'s entry: nothing holds it, or (on a file system
// that ignores case) it is that very entry under another spelling. A hard link of the same file
// is taken, since a rename onto it would keep both names and do nothing.
bool IsNameFreeFor(int folder, const char* name, const struct stat& info)
{
    struct stat other {};
    if (fstatat(folder, name, &other, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    errno = EEXIST;
    return other.st_dev == info.st_dev && other.st_ino == info.st_ino && (S_ISDIR(info.st_mode) || info.st_nlink == 1);
}

// Renames where the file system can neither refuse to replace nor link, nor make the entry that
// would hold the new name: the new name is checked free and taken at once. Another program can
// still create that name in the moment between, and lose it.
BOOL RenameIfFree(int fromFolder, const char* from, int toFolder, const char* to, const struct stat& info)
{
    if (!IsNameFreeFor(toFolder, to, info))
        return tarnwick::FailWithErrno();
    if (renameat(fromFolder, from, toFolder, to) != 0)
        return tarnwick::FailWithErrno();
    return TRUE;
}

// An empty entry made under the new name to hold it until the rename takes it: a file for a file,
// a folder for a folder, since a folder can be renamed only over a folder (and only an empty
// one). It is kept open, so that its inode cannot go to another file while it is checked.
class Placeholder {
public:
    enum class Outcome { Made, Taken, NotMade };

    Placeholder(int folder, const char* name, bool isFolder)
        : folder_(folder)
        , name_(name)
        , isFolder_(isFolder)
    {
        if (isFolder_ ? mkdirat(folder_, name_, 0700) != 0
                      : (descriptor_ = openat(folder_, name_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0) {
            outcome_ = errno == EEXIST ? Outcome::Taken : Outcome::NotMade;
            return;
        }
        made_ = true;
        if (isFolder_)
            descriptor_ = openat(folder_, name_, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor_ < 0 || fstat(descriptor_, &held_) != 0) {
            // Without its identity the entry cannot be told from one put there since: a file
            // stays, a folder goes only while it is empty.
            made_ = false;
            outcome_ = Outcome::NotMade;
            if (isFolder_)
                unlinkat(folder_, name_, AT_REMOVEDIR);
            return;
        }
        outcome_ = Outcome::Made;
    }

    ~Placeholder()
    {
        const int error = errno;
        Remove();
        if (descriptor_ >= 0)
            close(descriptor_);
        errno = error;
    }

    Placeholder(const Placeholder&) = delete;
    Placeholder& operator=(const Placeholder&) = delete;

    Outcome outcome() const { return outcome_; }

    // Whether the name still holds the empty entry made here: no other program has renamed its
    // own entry onto it or written into it.
    bool StillHeld() const
    {
        struct stat now {};
        if (!made_ || fstatat(folder_, name_, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != held_.st_dev
            || now.st_ino != held_.st_ino)
            return false;
        if (isFolder_)
            return true;
        struct stat content {};
        return fstat(descriptor_, &content) == 0 && content.st_size == 0;
    }

    // The rename has replaced the entry; nothing is left to remove.
    void TakenByRename() { made_ = false; }

    // Removes the entry while it is still the empty one made here; a folder that another program
    // has put something in is never removed, as rmdir refuses it.
    bool Remove()
    {
        if (!StillHeld())
            return false;
        made_ = false;
        return unlinkat(folder_, name_, isFolder_ ? AT_REMOVEDIR : 0) == 0;
    }

private:
    int folder_;
    const char* name_;
    bool isFolder_;
    int descriptor_ = -1;
    bool made_ = false; // an entry of ours holds the name, to be removed unless a rename takes it
    struct stat held_ {};
    Outcome outcome_ = Outcome::NotMade;
};

// Renames where the file system can neither refuse to replace nor link: the new name is first
// taken by an exclusive create of an empty placeholder, which the rename then replaces once it is
// checked to be still that placeholder. A program that creates the name before the placeholder,
// renames its file onto it or writes into it is told the name is taken, and keeps its file; only
// one that does so in the instant between the last check and the rename can still lose it.
BOOL RenameOverPlaceholder(int fromFolder, const char* from, int toFolder, const char* to, const struct stat& info)
{
    Placeholder placeholder(toFolder, to, S_ISDIR(info.st_mode));
    switch (placeholder.outcome()) {
    case Placeholder::Outcome::Made: break;
    // A taken name may be the entry itself in another case, on a file system that ignores case;
    // a file system that cannot make the entry, or has no room for one, still renames.
    case Placeholder::Outcome::Taken:
    case Placeholder::Outcome::NotMade: return RenameIfFree(fromFolder, from, toFolder, to, info);
    }
    if (!placeholder.StillHeld()) {
        errno = EEXIST;
        return tarnwick::FailWithErrno();
    }
    if (renameat(fromFolder, from, toFolder, to) == 0) {
        placeholder.TakenByRename();
        return TRUE;
    }
    // A file system that refuses to rename over any entry refuses to replace by itself; once the
    // placeholder is gone, the plain rename is safe there. A folder placeholder that another
    // program has put something in has become its folder.
    const int error = errno;
    if ((error == EEXIST || error == ENOTEMPTY) && placeholder.Remove())
        return RenameIfFree(fromFolder, from, toFolder, to, info);
    errno = error == ENOTEMPTY ? EEXIST : error;
    return tarnwick::FailWithErrno();
}

// Renames without ever replacing what holds the new name: atomically where the file system
// can; elsewhere by a hard link, which fails when the new name exists, and an unlink; where
// neither exists, by a plain rename over a placeholder that holds the name.
BOOL RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return TRUE;
    // EINVAL also means a folder moved into itself, which the plain rename refuses alike.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return tarnwick::FailWithErrno();
    struct stat info {};
    if (fstatat(fromFolder, from, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return tarnwick::FailWithErrno();
    // A folder has no hard links. A plain rename can replace only an empty folder, never a
    // file or a folder with anything in it.
    if (S_ISDIR(info.st_mode))
        return RenameOverPlaceholder(fromFolder, from, toFolder, to, info);
    if (linkat(fromFolder, from, toFolder, to, 0) != 0) {
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)
            return RenameOverPlaceholder(fromFolder, from, toFolder, to, info);
        // On a file system that ignores case, the link meets the file itself.
        if (errno == EEXIST && IsNameFreeFor(toFolder, to, info))
            return RenameIfFree(fromFolder, from, toFolder, to, info);
        return tarnwick::FailWithErrno();
    }
    if (unlinkat(fromFolder, from, 0) != 0) {
        const int error = errno;
        unlinkat(toFolder, to, 0);
        errno = error;
        return tarnwick::FailWithErrno();
    }
    return TRUE;
}

} // namespace

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    const auto from = tarnwick::BoundedFullPath(existingFileName);
    if (!from)
        return FALSE;
    const auto to = tarnwick::BoundedFullPath(newFileName);
    if (!to)
        return FALSE;

    const std::string newName(tarnwick::LastComponent(*to));
    if (tarnwick::LastComponent(*from).empty() || !tarnwick::IsAcceptableFileName(newName.c_str())) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }

    if (*from == *to) {
        struct stat info {};
        if (lstat(from->c_str(), &info) != 0)
            return tarnwick::FailWithErrno();
        return TRUE;
    }
    return RenameNoReplace(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str());
}

namespace {

// Which new names a rename within a folder takes: those Windows accepts, or any the file system
// can hold, for a name the entry had before.
enum class NewName { WindowsAccepts, AsItWas };

BOOL RenameWithinFolder(HANDLE folder, LPCSTR existingName, LPCSTR newName, NewName rule)
{
    const int descriptor = tarnwick::FolderDescriptor(folder);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!tarnwick::IsSingleName(existingName) || !tarnwick::IsSingleName(newName)
        || (rule == NewName::WindowsAccepts && !tarnwick::IsAcceptableFileName(newName))) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (std::strlen(newName) > std::size_t(MAX_NAME_LENGTH) || std::strlen(existingName) > std::size_t(MAX_NAME_LENGTH)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (std::strcmp(existingName, newName) == 0) {
        struct stat info {};
        if (fstatat(descriptor, existingName, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return tarnwick::FailWithErrno();
        return TRUE;
    }
    return RenameNoReplace(descriptor, existingName, descriptor, newName);
}

} // namespace

BOOL MoveFileInFolderA(HANDLE folder, LPCSTR existingName, LPCSTR newName)
{
    return RenameWithinFolder(folder, existingName, newName, NewName::WindowsAccepts);
}

BOOL RestoreFileNameInFolderA(HANDLE folder, LPCSTR currentName, LPCSTR formerName)
{
    return RenameWithinFolder(folder, currentName, formerName, NewName::AsItWas);
}

BOOL GetFileIdInFolderA(HANDLE folder, LPCSTR name, FILE_ID_INFO* id)
{
    const int descriptor = tarnwick::FolderDescriptor(folder);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (id == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!tarnwick::IsSingleName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    struct statx info {};
    if (statx(descriptor, name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0)
        return tarnwick::FailWithErrno();
    *id = tarnwick::FileIdOf(makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino);
    // A freed inode goes to the next new file at once; its birth time tells the two apart,
    // where the file system keeps one. Where it keeps none (some network and older file
    // systems, overlay above them) the half stays zero and only the inode is known.
    if ((info.stx_mask & STATX_BTIME) != 0) {
        const auto birth = std::uint64_t(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec;
        static_assert(2 * sizeof birth == sizeof id->FileId.Identifier);
        std::memcpy(id->FileId.Identifier + sizeof birth, &birth, sizeof birth);
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPVOID securityAttributes)
{
    if (securityAttributes != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const auto path = tarnwick::BoundedFullPath(pathName);
    if (!path)
        return FALSE;
    if (mkdir(path->c_str(), 0777) != 0) {
        // Windows speaks of a path, not a file, when a folder above is missing.
        if (errno == ENOENT)
            errno = ENOTDIR;
        return tarnwick::FailWithErrno();
    }
    return TRUE;
}

namespace {

// Flushes a file's content to the disk.
bool SyncFile(const std::string& file)
{
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// Flushes the entries of the folder a path is in, so that a rename into it lasts.
bool SyncFolderOf(const std::string& path)
{
    const std::string_view name = tarnwick::LastComponent(path);
    const std::string folder = path.size() == name.size() + 1 ? "/" : path.substr(0, path.size() - name.size() - 1);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

} // namespace

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto from = tarnwick::BoundedFullPath(existingFileName);
    if (!from)
        return FALSE;
    const auto to = tarnwick::BoundedFullPath(newFileName);
    if (!to)
        return FALSE;
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFile(*from))
        return tarnwick::FailWithErrno();
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        if (!MoveFileA(from->c_str(), to->c_str()))
            return FALSE;
    } else {
        if (!tarnwick::IsAcceptableFileName(std::string(tarnwick::LastComponent(*to)).c_str())) {
            SetLastError(ERROR_INVALID_NAME);
            return FALSE;
        }
        struct stat target {};
        if (lstat(to->c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (rename(from->c_str(), to->c_str()) != 0)
            return tarnwick::FailWithErrno();
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolderOf(*to))
        return tarnwick::FailWithErrno();
    return TRUE;
}

DWORD GetReplacedFileNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer)
{
    const auto full = tarnwick::BoundedFullPath(fileName);
    if (!full)
        return 0;
    const std::string target = tarnwick::FinalLinkTarget(*full);
    const std::string_view name = tarnwick::LastComponent(target);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // The folder resolved, so that a path made from it lexically still leads there.
    const std::string folder = target.size() == name.size() + 1 ? "/" : target.substr(0, target.size() - name.size() - 1);
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr)
        return tarnwick::FailWithErrno();
    const std::string path = (std::strcmp(resolved, "/") == 0 ? "/" : std::string(resolved) + "/") + std::string(name);
    if (path.size() > tarnwick::kMaxPathLength) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return 0;
    }
    if (buffer == nullptr || path.size() + 1 > bufferLength)
        return DWORD(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

BOOL ReplaceFileA(LPCSTR replacedFileName, LPCSTR replacementFileName, LPCSTR backupFileName, DWORD replaceFlags,
                  LPVOID exclude, LPVOID reserved)
{
    if (backupFileName != nullptr || exclude != nullptr || reserved != nullptr
        || (replaceFlags & ~REPLACEFILE_WRITE_THROUGH) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto replaced = tarnwick::BoundedFullPath(replacedFileName);
    if (!replaced)
        return FALSE;
    const auto replacement = tarnwick::BoundedFullPath(replacementFileName);
    if (!replacement)
        return FALSE;
    struct stat old {};
    if (lstat(replaced->c_str(), &old) != 0)
        return tarnwick::FailWithErrno();
    if (!S_ISREG(old.st_mode)) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return FALSE;
    }
    const int descriptor = open(replacement->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return tarnwick::FailWithErrno();
    struct stat fresh {};
    bool ready = fstat(descriptor, &fresh) == 0;
    if (ready && !S_ISREG(fresh.st_mode)) {
        close(descriptor);
        SetLastError(ERROR_BAD_FILE_TYPE);
        return FALSE;
    }
    ready = ready && fchmod(descriptor, old.st_mode & 07777) == 0
            && ((replaceFlags & REPLACEFILE_WRITE_THROUGH) == 0 || fsync(descriptor) == 0);
    const int error = errno;
    close(descriptor);
    if (!ready) {
        errno = error;
        return tarnwick::FailWithErrno();
    }
    if (rename(replacement->c_str(), replaced->c_str()) != 0)
        return tarnwick::FailWithErrno();
    if ((replaceFlags & REPLACEFILE_WRITE_THROUGH) != 0 && !SyncFolderOf(*replaced))
        return tarnwick::FailWithErrno();
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    const auto path = tarnwick::BoundedFullPath(fileName);
    if (!path)
        return FALSE;
    struct stat info {};
    if (lstat(path->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path->c_str()) != 0)
        return tarnwick::FailWithErrno();
    return TRUE;
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    if (tempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (unique != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const auto folder = tarnwick::BoundedFullPath(pathName);
    if (!folder)
        return 0;
    const std::string lead = std::string(prefix != nullptr ? prefix : "").substr(0, 3);
    const std::string base = folder->back() == '/' ? *folder : *folder + "/";
    // Numbers start from the process and the clock, so that two programs rarely try the same
    // names; a taken one moves on to the next.
    UINT number = UINT(getpid()) * 7919u + UINT(time(nullptr));
    for (int attempt = 0; attempt < 0x10000; ++attempt, ++number) {
        number &= 0xFFFFu;
        if (number == 0)
            continue;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%X", number);
        const std::string path = base + lead + digits + ".TMP";
        if (path.size() > tarnwick::kMaxPathLength) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            std::memcpy(tempFileName, path.c_str(), path.size() + 1);
            return number;
        }
        if (errno != EEXIST)
            return tarnwick::FailWithErrno();
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return 0;
}
