#include "platform/kernel/files.h"

#include "platform/base/codepage.h"
#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// For file systems without an atomic no-replace rename: a hard link fails when the new name
// exists, so link-then-unlink keeps the guarantee. Folders cannot be linked and stay unmoved.
BOOL RenameByLink(const std::string& from, const std::string& to)
{
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
        if (errno == EPERM)
            errno = EOPNOTSUPP;
        return tarnwick::FailWithErrno();
    }
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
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

    if (renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // EINVAL also means a folder moved into itself; that is a folder, which linking refuses.
        struct stat info {};
        if (lstat(from->c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return RenameByLink(*from, *to);
    }
    return tarnwick::FailWithErrno();
}
