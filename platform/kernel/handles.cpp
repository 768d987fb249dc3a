#include "platform/kernel/handles.h"

#include "platform/kernel/fullpath.h"
#include "platform/kernel/lasterror.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick {
namespace {

// Live folder handles and their descriptors, so that a stale or foreign handle is refused
// instead of followed.
std::unordered_map<HANDLE, int>& FolderHandles()
{
    static std::unordered_map<HANDLE, int> handles;
    return handles;
}

} // namespace

int FolderDescriptor(HANDLE handle)
{
    const auto found = FolderHandles().find(handle);
    return found != FolderHandles().end() ? found->second : -1;
}

void RegisterFolderHandle(HANDLE handle, int descriptor)
{
    FolderHandles()[handle] = descriptor;
}

void UnregisterFolderHandle(HANDLE handle)
{
    FolderHandles().erase(handle);
}

} // namespace tarnwick

namespace {

// A folder CreateFileA opened; its address is the handle. Find handles close by FindClose.
struct OpenFolder {
    int descriptor = -1;
};

std::unordered_set<HANDLE>& OpenFolders()
{
    static std::unordered_set<HANDLE> folders;
    return folders;
}

} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD /*desiredAccess*/, DWORD /*shareMode*/, LPVOID /*securityAttributes*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    if (creationDisposition != OPEN_EXISTING || (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    const auto full = tarnwick::BoundedFullPath(fileName);
    if (!full)
        return INVALID_HANDLE_VALUE;
    const int descriptor = open(full->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            tarnwick::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    auto* folder = new OpenFolder{descriptor};
    OpenFolders().insert(folder);
    tarnwick::RegisterFolderHandle(folder, descriptor);
    return folder;
}

BOOL CloseHandle(HANDLE object)
{
    if (OpenFolders().erase(object) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    tarnwick::UnregisterFolderHandle(object);
    auto* folder = static_cast<OpenFolder*>(object);
    close(folder->descriptor);
    delete folder;
    return TRUE;
}

BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info, DWORD bufferSize)
{
    if (infoClass != FileIdInfo) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (info == nullptr || bufferSize < sizeof(FILE_ID_INFO)) {
        SetLastError(info == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const int descriptor = tarnwick::FolderDescriptor(file);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return tarnwick::FailWithErrno();
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = ULONGLONG(status.st_dev);
    const auto inode = std::uint64_t(status.st_ino);
    static_assert(sizeof inode <= sizeof id.FileId.Identifier);
    std::memcpy(id.FileId.Identifier, &inode, sizeof inode);
    std::memcpy(info, &id, sizeof id);
    return TRUE;
}
