/*
 * Opens a regular file for appending or reading without following a link at its name or at its
 * folder's, then works on it through the descriptors it holds. Open keeps the folder open beside
 * the file, so IsStillNamed and SetAside look the name up in that very folder even if its path
 * comes to name another. Opening again first closes what was open, and the reads, writes and
 * renames need an Open that succeeded.
 */
#include "platform/kernel/privatefile.h"

#include "platform/kernel/lasterror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

bool FailWith(DWORD error)
{
    SetLastError(error);
    return false;
}

bool IsLink(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Takes away what group and others may do with an entry of the owner's; one of another user's
// is left as it is.
void MakePrivate(int descriptor, mode_t mode)
{
    struct stat status {};
    // The mask keeps the set-id and sticky bits in the comparison, so a folder of mode 02700 is
    // also set to 0700.
    if (fstat(descriptor, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 07777) != mode)
        fchmod(descriptor, mode);
}

} // namespace

PrivateFile::~PrivateFile()
{
    Close();
}

bool PrivateFile::OpenForAppend(const std::string& path)
{
    return Open(path, true);
}

bool PrivateFile::OpenForReading(const std::string& path)
{
    return Open(path, false);
}

bool PrivateFile::Open(const std::string& path, bool append)
{
    Close();
    const std::size_t slash = path.rfind('/');
    // Refuses a relative path and one without a file name: in "/a/" the slash is at 2, and 2 + 1
    // reaches the size, 3.
    if (path.empty() || path[0] != '/' || slash + 1 >= path.size())
        return FailWith(ERROR_INVALID_NAME);
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (append) {
        std::size_t end = 0;
        do {
            // For the folder "/a/b" the first round makes "/a" (end is 2) and the second "/a/b"
            // (end is npos, so substr takes it whole). For "/" the single round meets EEXIST.
            end = folder.find('/', end + 1);
            if (mkdir(folder.substr(0, end).c_str(), folderMode) != 0 && errno != EEXIST) {
                // Windows speaks of a path, not a file, when a folder above is missing.
                return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
            }
        } while (end != std::string::npos);
    }
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) {
        const int error = errno;
        // With O_DIRECTORY a link refused by O_NOFOLLOW can come back as ENOTDIR, just as a plain
        // file does, so lstat tells them apart. errno was saved first because that call may change
        // it.
        if ((error == ELOOP || error == ENOTDIR) && IsLink(folder))
            return FailWith(ERROR_PRIVATE_FILE_IS_LINK);
        return FailWith(error == ENOENT ? DWORD(ERROR_FILE_NOT_FOUND) : ErrorFromErrno(error));
    }
    name_ = path.substr(slash + 1);
    const int flags = append ? O_RDWR | O_APPEND | O_CREAT : O_RDONLY;
    // O_NONBLOCK keeps a read open from waiting on a FIFO that has no writer; the type check below
    // then refuses it.
    descriptor_ = openat(folder_, name_.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, fileMode);
    if (descriptor_ < 0) {
        const int error = errno;
        Close();
        return FailWith(error == ELOOP ? ERROR_PRIVATE_FILE_IS_LINK : ErrorFromErrno(error));
    }
    struct stat status {};
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        Close();
        return FailWith(ERROR_ACCESS_DENIED);
    }
    if (append) {
        MakePrivate(folder_, folderMode);
        MakePrivate(descriptor_, fileMode);
    }
    return true;
}

bool PrivateFile::Close()
{
    bool closed = true;
    DWORD error = ERROR_SUCCESS;
    if (descriptor_ >= 0 && close(descriptor_) != 0) {
        closed = false;
        // Translated before the folder's close can change errno, and set only after the members
        // are reset, so the object can be opened again even when closing failed.
        error = ErrorFromErrno(errno);
    }
    if (folder_ >= 0)
        close(folder_);
    descriptor_ = -1;
    folder_ = -1;
    name_.clear();
    if (!closed)
        SetLastError(error);
    return closed;
}

bool PrivateFile::IsStillNamed() const
{
    struct stat named {};
    struct stat opened {};
    // Without following links, a link put at the name counts as another file, even one that points
    // at the opened file.
    return descriptor_ >= 0 && fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && fstat(descriptor_, &opened) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::int64_t PrivateFile::Size() const
{
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) {
        FailWithErrno();
        return -1;
    }
    return std::int64_t(status.st_size);
}

bool PrivateFile::Append(std::string_view bytes)
{
    for (;;) {
        const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return FailWithErrno();
        // The rest is not written after it: another writer's line may already follow.
        if (std::size_t(written) != bytes.size())
            return FailWith(ERROR_DISK_FULL);
        return true;
    }
}

bool PrivateFile::Sync()
{
    if (fdatasync(descriptor_) != 0)
        return FailWithErrno();
    return true;
}

long long PrivateFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const
{
    for (;;) {
        const ssize_t nRead = pread(descriptor_, buffer, count, off_t(offset));
        // Zero means the offset is at or past the end, and a read shorter than `count` is handed
        // on as it is.
        if (nRead >= 0)
            return nRead;
        if (errno != EINTR) {
            FailWithErrno();
            return -1;
        }
    }
}

bool PrivateFile::SetAside(const char* suffix, std::int64_t minimumSize)
{
    if (flock(descriptor_, LOCK_EX) != 0)
        return FailWithErrno();
    SetLastError(ERROR_SUCCESS);
    bool setAside = false;
    // Checked under the lock: of two writers that both found the file large enough, the second
    // finds the name gone or on a new file and renames nothing. False with ERROR_SUCCESS then
    // tells the caller that no rename was tried.
    if (IsStillNamed() && Size() >= minimumSize) {
        // A file already under the suffixed name is replaced.
        setAside = renameat(folder_, name_.c_str(), folder_, (name_ + suffix).c_str()) == 0;
        if (!setAside)
            FailWithErrno();
    }
    const DWORD error = GetLastError();
    flock(descriptor_, LOCK_UN);
    SetLastError(error);
    return setAside;
}

} // namespace tarnwick
